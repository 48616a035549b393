// laser-sandbox report: plays back the recorded frames of one run, or of two runs of one scene on
// one timeline. Everything shown comes from the JSON in #report-data; nothing is fetched.
// Names from scene files are data: they reach the page only through textContent and fillText.
'use strict';
(() => {
  const state = { ready: false, errors: [], probes: [] };
  const $ = (id) => document.getElementById(id);

  function writeState() {
    $('page-state').textContent = JSON.stringify(state);
  }
  function noteError(message) {
    state.errors.push(String(message));
    $('errors').hidden = false;
    $('errors').textContent = 'script error: ' + state.errors.join('\n');
    writeState();
  }
  window.addEventListener('error', (e) => noteError(e.message));
  window.addEventListener('unhandledrejection', (e) => noteError(e.reason));
  // The page fetches nothing: anything its policy blocked is an error to see.
  document.addEventListener('securitypolicyviolation', (e) => noteError(`blocked ${e.blockedURI || e.violatedDirective}`));

  const data = JSON.parse($('report-data').textContent);
  const scale = data.scale;
  const scene = data.scene;
  const timePerFrame = scene.time_per_frame;
  // A frame's time is the game time at the end of its update, as the summary and the event log
  // give it: frame 0 ends one step in.
  const frameSeconds = (frame) => (frame + 1) * timePerFrame;
  const frameAtSeconds = (seconds) => Math.round(seconds / timePerFrame) - 1;
  const coord = (v) => (v === null ? NaN : v / scale);

  // The picture's colors, from the data: shots' paths and the edges.
  const palette = data.palette || { shots: [], reflecting: [192, 192, 192, 1], absorbing: [192, 192, 192, 1], wire: [192, 192, 192, 1] };
  const css = ([r, g, b, a], alphaScale = 1) => `rgba(${r},${g},${b},${Math.round(a * alphaScale * 1000) / 1000})`;
  const kReflect = css(palette.reflecting);
  const kAbsorb = css(palette.absorbing);
  const kWire = css(palette.wire);
  // A shot's color by its number from 1, as the picture's; null for none known.
  const shotColor = (number) => (number > 0 && palette.shots.length ? palette.shots[(number - 1) % palette.shots.length] : null);
  const kTargetColors = ['#ffb040', '#40c0ff', '#a0ff60', '#ff60c0', '#ffe060', '#c080ff', '#60ffd0', '#ff8060'];
  const kRunDash = [[], [6, 4]];

  // ---- the record, decoded ------------------------------------------------------------------
  function lowerBound(sorted, value) {  // last index with sorted[i] <= value, -1 for none
    let lo = 0;
    let hi = sorted.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (sorted[mid] <= value) lo = mid + 1; else hi = mid;
    }
    return lo - 1;
  }

  function prepareRun(raw, index) {
    const frames = raw.frames;
    const numbers = frames.map((f) => f.f);
    const paths = new Map();  // beam id -> { k: frame indices, p: x, y, z per index }
    const parents = new Map();  // beam id -> the beam it split from, 0 for a shot
    const roots = new Map();  // frame -> the shots' own beams made in it, in the order made
    const explosions = [];  // per frame index
    const names = new Map();  // entity id -> name
    raw.target_ids.forEach((id, i) => names.set(id, scene.targets[i] ? scene.targets[i].name : ''));
    (raw.shooter_ids || []).forEach((id, i) => names.set(id, scene.shooters[i] ? scene.shooters[i].name : ''));
    frames.forEach((f, k) => {
      const b = f.b;
      for (let i = 0; i < b.length; i += 4) {
        let path = paths.get(b[i]);
        if (!path) {
          path = { k: [], p: [] };
          paths.set(b[i], path);
        }
        path.k.push(k);
        path.p.push(coord(b[i + 1]), coord(b[i + 2]), coord(b[i + 3]));
      }
      for (let i = 0; i < f.n.length; i += 2) {
        parents.set(f.n[i], f.n[i + 1]);
        if (f.n[i + 1] === 0) {
          if (!roots.has(f.f)) roots.set(f.f, []);
          roots.get(f.f).push(f.n[i]);
        }
      }
      const list = [];
      for (let i = 0; i < f.x.length; i += 11) {
        const x = f.x;
        list.push({
          frame: f.f, point: [coord(x[i]), coord(x[i + 1]), coord(x[i + 2])],
          normal: [coord(x[i + 3]), coord(x[i + 4]), coord(x[i + 5])], damage: x[i + 6],
          impulse: coord(x[i + 7]), owner: x[i + 8], beam: x[i + 9], hit: x[i + 10],
        });
      }
      explosions.push(list);
    });
    const children = new Map();  // beam id -> the beams split off it
    for (const [id, parent] of parents) {
      if (!parent) continue;
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(id);
    }
    // A frame's shots that made a beam are fired in their order: its first beam made is the first
    // one's, and so on. A frame the record dropped leaves its shots' beams unknown.
    const shotOfRoot = new Map();
    const fired = new Map();  // frame -> numbers of the shots fired in it that made a beam
    for (const shot of Array.isArray(raw.shots) ? raw.shots : []) {
      if (!(shot.beams > 0) || !Number.isInteger(shot.frame)) continue;
      if (!fired.has(shot.frame)) fired.set(shot.frame, []);
      fired.get(shot.frame).push(shot.shot);
    }
    for (const [frame, ids] of roots) {
      const shots = fired.get(frame) || [];
      ids.forEach((id, i) => { if (i < shots.length) shotOfRoot.set(id, shots[i]); });
    }
    return {
      index, label: raw.label, raw, frames, numbers, paths, parents, children, explosions, names, shotOfRoot,
      shotCache: new Map(),
      stride: raw.stride, framesSeen: raw.frames_seen, firstFrame: raw.first_frame, kills: killsOf(raw),
    };
  }

  // Each destroyed target's frame and time: the summary's (it counts every frame, a thinned record
  // does not), else the first recorded frame at health 0 or below.
  function killsOf(raw) {
    const kills = [];
    scene.targets.forEach((t, i) => {
      const row = raw.summary.find((r) => r[0] === 2 && r[1] === t.name && /destroyed in frame/.test(r[2]));
      const said = row ? /destroyed in frame (\d+) \(([0-9.]+) s\)/.exec(row[2]) : null;
      if (said) {
        kills.push({ target: i, name: t.name, frame: Number(said[1]), time: Number(said[2]) });
        return;
      }
      const at = raw.frames.find((f) => !(f.h[i] > 0));
      if (at && t.health > 0) kills.push({ target: i, name: t.name, frame: at.f, time: frameSeconds(at.f) });
    });
    return kills.sort((a, b) => a.frame - b.frame);
  }

  // The number of the shot a beam descends from; 0 when the record does not say.
  function shotOf(run, id) {
    if (run.shotCache.has(id)) return run.shotCache.get(id);
    let shot = 0;
    for (let at = id, steps = 0; at && steps < 100000; at = run.parents.get(at), ++steps) {
      if (run.parents.get(at) === 0) { shot = run.shotOfRoot.get(at) || 0; break; }
      if (!run.parents.has(at)) break;
    }
    run.shotCache.set(id, shot);
    return shot;
  }

  // The beam, the beams it split from back to its shot, and every beam split off it since.
  function familyOf(run, id) {
    const family = new Set([id]);
    for (let up = run.parents.get(id); up; up = run.parents.get(up)) family.add(up);
    const todo = [id];
    while (todo.length) {
      for (const child of run.children.get(todo.pop()) || []) {
        if (!family.has(child)) {
          family.add(child);
          todo.push(child);
        }
      }
    }
    return family;
  }

  const runs = data.runs.map(prepareRun);
  const timeline = [...new Set(runs.flatMap((r) => r.numbers))].sort((a, b) => a - b);
  let stride = Math.max(1, ...runs.map((r) => r.stride));  // a new run's data may change it
  let current = 0;  // index into timeline
  let trailFrames = 30;

  const frameIndex = (run, i) => (timeline.length ? lowerBound(run.numbers, timeline[i]) : -1);
  const healthAt = (run, k, t) => (k < 0 ? scene.targets[t].health : run.frames[k].h[t]);

