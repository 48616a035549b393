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

  const kReflect = 'rgba(115,166,242,0.9)';
  const kAbsorb = 'rgba(217,90,77,0.9)';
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
      for (let i = 0; i < f.n.length; i += 2) parents.set(f.n[i], f.n[i + 1]);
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
    return {
      index, label: raw.label, raw, frames, numbers, paths, parents, children, explosions, names,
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

