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

  const data = JSON.parse($('report-data').textContent);
  const scale = data.scale;
  const scene = data.scene;
  const timePerFrame = scene.time_per_frame;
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
    return {
      index, label: raw.label, raw, frames, numbers, paths, parents, explosions, names,
      stride: raw.stride, framesSeen: raw.frames_seen, firstFrame: raw.first_frame,
    };
  }

  const runs = data.runs.map(prepareRun);
  const timeline = [...new Set(runs.flatMap((r) => r.numbers))].sort((a, b) => a - b);
  const stride = Math.max(1, ...runs.map((r) => r.stride));
  let current = 0;  // index into timeline
  let trailFrames = 30;

  const frameIndex = (run, i) => (timeline.length ? lowerBound(run.numbers, timeline[i]) : -1);
  const healthAt = (run, k, t) => (k < 0 ? scene.targets[t].health : run.frames[k].h[t]);

  // ---- views ----------------------------------------------------------------------------------
  function sceneBounds() {
    const lo = [Infinity, Infinity, Infinity];
    const hi = [-Infinity, -Infinity, -Infinity];
    const add = (p) => {
      for (let a = 0; a < 3; ++a) {
        if (!Number.isFinite(p[a])) continue;
        lo[a] = Math.min(lo[a], p[a]);
        hi[a] = Math.max(hi[a], p[a]);
      }
    };
    for (const g of scene.geometry) {
      if (g.type === 'box') { add(g.min); add(g.max); }
      if (g.type === 'quad') g.corners.forEach(add);
    }
    for (const t of scene.targets) {
      add(t.position.map((v, a) => v + t.min[a]));
      add(t.position.map((v, a) => v + t.max[a]));
    }
    for (const s of scene.shooters) add(s.position);
    if (!(lo[0] <= hi[0])) {  // nothing placed: fit the beams
      for (const run of runs) {
        for (const path of run.paths.values()) {
          for (let i = 0; i < path.p.length; i += 3) add(path.p.slice(i, i + 3));
        }
      }
    }
    for (let a = 0; a < 3; ++a) {
      if (!(lo[a] <= hi[a])) { lo[a] = -1; hi[a] = 1; }
      const pad = Math.max(0.5, (hi[a] - lo[a]) * 0.05);
      lo[a] -= pad;
      hi[a] += pad;
    }
    return { lo, hi };
  }

  const bounds = sceneBounds();
  const kViews = [
    { name: 'top', u: 0, v: 2, label: 'top view: x across, z up' },
    { name: 'side', u: 2, v: 1, label: 'side view: z across, y up' },
  ];

  function makeView(def, width) {
    const spanU = bounds.hi[def.u] - bounds.lo[def.u];
    const spanV = bounds.hi[def.v] - bounds.lo[def.v];
    const height = Math.round(Math.min(560, Math.max(150, width * spanV / spanU)));
    const s = Math.min(width / spanU, height / spanV);
    const midU = (bounds.lo[def.u] + bounds.hi[def.u]) / 2;
    const midV = (bounds.lo[def.v] + bounds.hi[def.v]) / 2;
    return {
      def, width, height, s,
      px: (p) => [width / 2 + (p[def.u] - midU) * s, height / 2 - (p[def.v] - midV) * s],
    };
  }

  function colorOf(argb, alphaScale) {
    const a = ((argb >>> 24) & 255) / 255;
    return `rgba(${(argb >>> 16) & 255},${(argb >>> 8) & 255},${argb & 255},${a * alphaScale})`;
  }

  function drawGeometry(g, view) {
    const { u, v } = view.def;
    for (const shape of scene.geometry) {
      g.strokeStyle = (shape.surface_flags & 4) !== 0 ? kAbsorb : kReflect;
      g.lineWidth = 1.5;
      if (shape.type === 'box') {
        const [x0, y0] = view.px(shape.min);
        const [x1, y1] = view.px(shape.max);
        g.fillStyle = 'rgba(51,51,64,0.6)';
        g.fillRect(Math.min(x0, x1), Math.min(y0, y1), Math.abs(x1 - x0), Math.abs(y1 - y0));
        g.strokeRect(Math.min(x0, x1), Math.min(y0, y1), Math.abs(x1 - x0), Math.abs(y1 - y0));
      } else if (shape.type === 'quad') {
        g.lineWidth = 2;
        g.beginPath();
        shape.corners.forEach((c, i) => (i ? g.lineTo(...view.px(c)) : g.moveTo(...view.px(c))));
        g.closePath();
        g.stroke();
      } else {
        const n = shape.normal;
        const length = Math.hypot(n[0], n[1], n[2]);
        const w = 3 - u - v;
        if (!(length > 0) || Math.abs(n[w] / length) > 0.01) continue;  // not seen edge-on here
        const d = shape.offset / length;
        const point = [0, 0, 0];
        const along = [0, 0, 0];
        point[u] = (n[u] / length) * d;
        point[v] = (n[v] / length) * d;
        const reach = 4 * Math.max(...bounds.hi.map((h, a) => h - bounds.lo[a]));
        along[u] = -n[v] / length * reach;
        along[v] = n[u] / length * reach;
        g.beginPath();
        g.moveTo(...view.px(point.map((c, a) => c - along[a])));
        g.lineTo(...view.px(point.map((c, a) => c + along[a])));
        g.stroke();
      }
    }
  }

  function targetRect(view, t) {
    const [x0, y0] = view.px(t.position.map((c, a) => c + t.min[a]));
    const [x1, y1] = view.px(t.position.map((c, a) => c + t.max[a]));
    return { left: Math.min(x0, x1), top: Math.min(y0, y1), width: Math.abs(x1 - x0), height: Math.abs(y1 - y0) };
  }

  // Target boxes under the beams; their names, health and the shooters over them.
  function drawTargets(g, view, run, k) {
    scene.targets.forEach((t, i) => {
      const r = targetRect(view, t);
      g.fillStyle = t.reflective ? 'rgba(102,204,230,0.5)' : 'rgba(230,153,51,0.5)';
      if (!(healthAt(run, k, i) > 0)) g.fillStyle = 'rgba(90,90,90,0.5)';
      g.fillRect(r.left, r.top, r.width, r.height);
    });
  }

  function drawLabels(g, view, run, k) {
    g.font = '11px system-ui, sans-serif';
    scene.targets.forEach((t, i) => {
      const r = targetRect(view, t);
      const health = healthAt(run, k, i);
      g.fillStyle = health > 0 ? '#f0f0f0' : '#909090';
      g.fillText(`${t.name} ${health}${health > 0 ? '' : ' (destroyed)'}`, r.left, r.top - 3);
    });
    g.strokeStyle = '#ffffff';
    g.lineWidth = 1.5;
    for (const s of scene.shooters) {
      const [x, y] = view.px(s.position);
      g.beginPath();
      g.arc(x, y, 4, 0, 2 * Math.PI);
      g.stroke();
      g.fillStyle = '#ffffff';
      g.fillText(s.name, x + 6, y + 4);
    }
  }

  function pathPoint(path, j) {
    return [path.p[3 * j], path.p[3 * j + 1], path.p[3 * j + 2]];
  }

  function drawBeams(g, view, run, k) {
    if (k < 0) return;
    const frame = run.frames[k];
    const drawn = new Map();  // id -> color of its beam draw
    for (let i = 0; i < frame.d.length; i += 9) drawn.set(frame.d[i], frame.d[i + 8]);
    const keep = trailFrames < 0 ? Infinity : Math.ceil(trailFrames / run.stride);
    g.lineCap = 'round';
    if (keep > 0) {
      g.lineWidth = 1;
      for (let i = 0; i < frame.b.length; i += 4) {
        const path = run.paths.get(frame.b[i]);
        const j = lowerBound(path.k, k);
        const j0 = Math.max(0, j - keep);
        if (j <= j0) continue;
        g.strokeStyle = colorOf(drawn.has(frame.b[i]) ? drawn.get(frame.b[i]) : 0xffc0c0c0, 0.35);
        g.beginPath();
        for (let m = j0; m <= j; ++m) {
          const [x, y] = view.px(pathPoint(path, m));
          if (m === j0) g.moveTo(x, y); else g.lineTo(x, y);
        }
        g.stroke();
      }
    }
    const d = frame.d;
    for (let i = 0; i < d.length; i += 9) {
      const start = view.px([coord(d[i + 1]), coord(d[i + 2]), coord(d[i + 3])]);
      const end = view.px([coord(d[i + 4]), coord(d[i + 5]), coord(d[i + 6])]);
      g.strokeStyle = colorOf(d[i + 8], 1);
      g.lineWidth = Math.max(2, coord(d[i + 7]) * view.s);
      g.beginPath();
      g.moveTo(...start);
      g.lineTo(...end);
      g.stroke();
    }
    g.fillStyle = 'rgba(255,255,255,0.6)';  // beams not drawn this frame (too young to show)
    for (let i = 0; i < frame.b.length; i += 4) {
      if (drawn.has(frame.b[i])) continue;
      const [x, y] = view.px([coord(frame.b[i + 1]), coord(frame.b[i + 2]), coord(frame.b[i + 3])]);
      g.fillRect(x - 1.5, y - 1.5, 3, 3);
    }
    g.strokeStyle = 'rgba(255,255,255,0.8)';  // beams split off in this frame
    g.lineWidth = 1;
    for (let i = 0; i < frame.n.length; i += 2) {
      const path = run.paths.get(frame.n[i]);
      if (frame.n[i + 1] === 0 || !path || path.k[0] !== k) continue;
      const [x, y] = view.px(pathPoint(path, 0));
      g.beginPath();
      g.arc(x, y, 5, 0, 2 * Math.PI);
      g.stroke();
    }
  }

  const blastRadius = (e) => 3 + 1.5 * Math.log2(1 + Math.max(0, e.damage));

  function drawExplosions(g, view, run, k, hits) {
    g.fillStyle = 'rgba(255,140,40,0.35)';
    for (let m = 0; m < k; ++m) {
      for (const e of run.explosions[m]) {
        const [x, y] = view.px(e.point);
        g.fillRect(x - 1.5, y - 1.5, 3, 3);
        hits.push({ x, y, r: 2, e });
      }
    }
    if (k < 0) return;
    g.fillStyle = 'rgba(255,160,40,0.75)';
    g.strokeStyle = '#ffd080';
    g.lineWidth = 1;
    for (const e of run.explosions[k]) {
      const [x, y] = view.px(e.point);
      const r = blastRadius(e);
      g.beginPath();
      g.arc(x, y, r, 0, 2 * Math.PI);
      g.fill();
      g.stroke();
      hits.push({ x, y, r, e, now: true });
    }
  }

  // ---- page parts -----------------------------------------------------------------------------
  const panels = [];
  function buildViews() {
    const width = runs.length > 1 ? 460 : 560;
    for (const run of runs) {
      const box = document.createElement('div');
      box.className = 'run';
      const title = document.createElement('h3');
      title.textContent = run.label;
      box.append(title);
      const views = kViews.map((def) => {
        const view = makeView(def, width);
        const label = document.createElement('p');
        label.className = 'view-label';
        label.textContent = def.label;
        const canvas = document.createElement('canvas');
        canvas.width = view.width;
        canvas.height = view.height;
        canvas.dataset.run = String(run.index);
        canvas.dataset.view = def.name;
        box.append(label, canvas);
        const entry = { view, canvas, g: canvas.getContext('2d'), hits: [] };
        canvas.addEventListener('mousemove', (ev) => hover(entry, run, ev));
        canvas.addEventListener('mouseleave', () => { $('tooltip').hidden = true; });
        return entry;
      });
      $('views').append(box);
      panels.push({ run, views });
    }
  }

  const fmt = (v, digits = 3) => (Number.isFinite(v) ? v.toFixed(digits) : 'n/a');
  const vec = (p) => `(${p.map((c) => fmt(c)).join(', ')})`;

  function entityName(run, id) {
    if (id === 0) return 'none';
    const name = run.names.get(id);
    if (name !== undefined) return `${name || 'target'} (#${id})`;
    const parent = run.parents.get(id);
    if (parent === undefined) return `#${id}`;
    return parent ? `#${id} (split from #${parent})` : `#${id} (a shot)`;
  }

  function hover(entry, run, ev) {
    const rect = entry.canvas.getBoundingClientRect();
    const x = ev.clientX - rect.left;
    const y = ev.clientY - rect.top;
    let best = null;
    for (const h of entry.hits) {
      const d = Math.hypot(h.x - x, h.y - y);
      if (d > h.r + 3) continue;
      if (!best || (h.now && !best.now) || (h.now === best.now && d < best.d)) best = { ...h, d };
    }
    const tip = $('tooltip');
    if (!best) {
      tip.hidden = true;
      return;
    }
    const e = best.e;
    tip.textContent = [
      `explosion, frame ${e.frame}`,
      `point    ${vec(e.point)}`,
      `normal   ${vec(e.normal)}`,
      `damage   ${e.damage}`,
      `impulse  ${fmt(e.impulse)}`,
      `owner    ${entityName(run, e.owner)}`,
      `beam     ${entityName(run, e.beam)}`,
      `hit      ${entityName(run, e.hit)}`,
    ].join('\n');
    tip.style.left = `${ev.clientX + 14}px`;
    tip.style.top = `${ev.clientY + 14}px`;
    tip.hidden = false;
  }

  function drawPanels() {
    for (const panel of panels) {
      const k = frameIndex(panel.run, current);
      for (const entry of panel.views) {
        const g = entry.g;
        g.fillStyle = '#0d0d14';
        g.fillRect(0, 0, entry.view.width, entry.view.height);
        entry.hits = [];
        drawGeometry(g, entry.view);
        drawTargets(g, entry.view, panel.run, k);
        drawExplosions(g, entry.view, panel.run, k, entry.hits);
        drawBeams(g, entry.view, panel.run, k);
        drawLabels(g, entry.view, panel.run, k);
      }
    }
  }

  // A plot over the timeline: one series per run and line, and a cursor at the current frame.
  function drawPlot(canvas, series, cursor) {
    const g = canvas.getContext('2d');
    const w = canvas.width;
    const h = canvas.height;
    const left = 44;
    const bottom = h - 18;
    g.fillStyle = '#0d0d14';
    g.fillRect(0, 0, w, h);
    const values = series.flatMap((s) => s.points.map((p) => p[1]));
    let lo = Math.min(0, ...values);
    let hi = Math.max(1, ...values);
    if (hi === lo) hi = lo + 1;
    const f0 = timeline.length ? timeline[0] : 0;
    const f1 = timeline.length > 1 ? timeline[timeline.length - 1] : f0 + 1;
    const X = (f) => left + (f - f0) / (f1 - f0) * (w - left - 8);
    const Y = (v) => bottom - (v - lo) / (hi - lo) * (bottom - 8);
    g.strokeStyle = '#444';
    g.fillStyle = '#8a8a9a';
    g.font = '10px system-ui, sans-serif';
    g.lineWidth = 1;
    g.beginPath();
    g.moveTo(left, 8);
    g.lineTo(left, bottom);
    g.lineTo(w - 8, bottom);
    g.stroke();
    g.fillText(String(hi), 2, 14);
    g.fillText(String(lo), 2, bottom);
    g.fillText(String(f0), left, h - 4);
    g.fillText(String(f1), w - 30, h - 4);
    if (lo < 0) {
      g.setLineDash([2, 3]);
      g.beginPath();
      g.moveTo(left, Y(0));
      g.lineTo(w - 8, Y(0));
      g.stroke();
      g.setLineDash([]);
    }
    const ends = series.map((s) => {
      g.strokeStyle = s.color;
      g.setLineDash(s.dash);
      g.lineWidth = 1.5;
      g.beginPath();
      s.points.forEach(([f, v], i) => (i ? g.lineTo(X(f), Y(v)) : g.moveTo(X(f), Y(v))));
      g.stroke();
      g.setLineDash([]);
      return s.points.length ? s.points[s.points.length - 1][1] : null;
    });
    if (timeline.length) {
      g.strokeStyle = '#ffffff';
      g.beginPath();
      g.moveTo(X(timeline[cursor]), 8);
      g.lineTo(X(timeline[cursor]), bottom);
      g.stroke();
    }
    return ends;
  }

  const healthSeries = [];
  const liveSeries = [];
  function buildSeries() {
    for (const run of runs) {
      scene.targets.forEach((t, i) => {
        healthSeries.push({
          run: run.index, name: t.name, color: kTargetColors[i % kTargetColors.length],
          dash: kRunDash[run.index % 2], points: run.frames.map((f) => [f.f, f.h[i]]),
        });
      });
      liveSeries.push({
        run: run.index, color: '#ff6050', dash: kRunDash[run.index % 2],
        points: run.frames.map((f) => [f.f, f.b.length / 4]),
      });
    }
  }

  function drawPlots() {
    const ends = drawPlot($('health-plot'), healthSeries, current);
    state.health_end = runs.map((run) => {
      const out = {};
      healthSeries.forEach((s, i) => { if (s.run === run.index) out[s.name] = ends[i]; });
      return out;
    });
    drawPlot($('live-plot'), liveSeries, current);
  }

  function cell(row, text, className) {
    const td = document.createElement('td');
    td.textContent = text;
    if (className) td.className = className;
    row.append(td);
  }

  function headerRow(table, first) {
    if (runs.length < 2) return;
    const row = table.insertRow();
    for (const text of [first, ...runs.map((r) => r.label)]) {
      const th = document.createElement('th');
      th.textContent = text;
      row.append(th);
    }
  }

  // Rows of every run, matched by key; a row whose values differ between the runs is marked.
  function fillTable(table, first, rowsOf) {
    headerRow(table, first);
    const keyed = runs.map((run) => new Map(rowsOf(run).map((r) => [r.key, r])));
    const keys = [...new Set(runs.flatMap((run) => rowsOf(run).map((r) => r.key)))];
    for (const key of keys) {
      const rows = keyed.map((m) => m.get(key));
      const any = rows.find((r) => r);
      const row = table.insertRow();
      cell(row, any.label, any.indent > 1 ? 'indent' : '');
      const values = rows.map((r) => (r ? r.value : ''));
      values.forEach((v) => cell(row, v));
      if (values.some((v) => v !== values[0])) row.className = 'differs';
    }
  }

  function buildTables() {
    fillTable($('summary'), 'summary', (run) => {
      const seen = new Map();
      return run.raw.summary.map(([indent, label, value]) => {
        const n = (seen.get(label) || 0) + 1;
        seen.set(label, n);
        return { key: `${indent}|${label}|${n}`, indent, label, value };
      });
    });
    fillTable($('params'), 'parameter', (run) => run.raw.params.map(([key, value]) => ({ key, label: key, value })));
    const list = $('warnings');
    let count = 0;
    for (const run of runs) {
      for (const w of run.raw.warnings) {
        const li = document.createElement('li');
        li.textContent = runs.length > 1 ? `${run.label}: ${w}` : w;
        list.append(li);
        ++count;
      }
    }
    if (count === 0) {
      const li = document.createElement('li');
      li.textContent = 'none';
      list.append(li);
    }
  }

  function buildLegends() {
    const targets = $('targets');
    scene.targets.forEach((t, i) => {
      const li = document.createElement('li');
      li.className = 'target';
      const swatch = document.createElement('span');
      swatch.className = 'swatch';
      swatch.style.background = kTargetColors[i % kTargetColors.length];
      const name = document.createElement('span');
      name.className = 'name';
      name.textContent = t.name;
      const last = runs.map((run) => healthAt(run, run.frames.length - 1, i));
      const health = document.createElement('span');
      health.textContent = ` health ${t.health} \u2192 ${last.join(' / ')}`;
      li.append(swatch, name, health);
      targets.append(li);
    });
    runs.forEach((run) => {
      const li = document.createElement('li');
      li.textContent = `${run.label}: ${run.index ? 'dashed' : 'solid'} line`;
      $('runs-legend').append(li);
    });
  }

  function buildHeader() {
    document.title = `laser-sandbox report: ${runs.map((r) => r.label).join(' vs ')}`;
    const sceneRow = runs[0] ? runs[0].raw.summary.find((row) => row[1] === 'scene') : null;
    $('scene-label').textContent = `${sceneRow ? sceneRow[2] : 'scene'}, ${runs.map((r) => r.label).join(' compared with ')}`;
    $('frames-run').textContent = runs.map((r) => r.framesSeen).join(' / ');
    const span = runs.map((r) => (r.framesSeen ? `${r.firstFrame} to ${r.firstFrame + r.framesSeen - 1}` : 'none'));
    $('frames-info').append(` (${span.join(' / ')})`);
    if (stride > 1) {
      const notice = $('thinned');
      notice.hidden = false;
      notice.textContent = `Long run: this report keeps one frame in ${stride} (${timeline.length} of ` +
        `${Math.max(...runs.map((r) => r.framesSeen))} frames) and the last one; the beams, explosions and ` +
        'health of the other frames are not in it. The summary counts every frame.';
    }
  }

  // ---- timeline -------------------------------------------------------------------------------
  let timer = null;

  function setIndex(i) {
    current = Math.max(0, Math.min(timeline.length - 1, i));
    $('slider').value = String(current);
    const frame = timeline.length ? timeline[current] : null;
    $('frame-label').textContent = frame === null ? '-' : String(frame);
    $('time-label').textContent = frame === null ? '-' : (frame * timePerFrame).toFixed(3);
    drawPanels();
    drawPlots();
    state.frame = frame;
    state.live_beams = runs.map((run) => {
      const k = frameIndex(run, current);
      if (k < 0) return [];
      const b = run.frames[k].b;
      const ids = [];
      for (let m = 0; m < b.length; m += 4) ids.push(b[m]);
      return ids;
    });
    document.body.dataset.frame = frame === null ? '' : String(frame);
    writeState();
  }

  function stop() {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    $('play').textContent = 'play';
  }

  function tick() {
    if (current + 1 >= timeline.length) {
      stop();
      return;
    }
    const speed = Number($('speed').value);
    const delay = (timeline[current + 1] - timeline[current]) * timePerFrame * 1000 / speed;
    timer = setTimeout(() => {
      setIndex(current + 1);
      tick();
    }, Math.max(10, delay));
  }

  function togglePlay() {
    if (timer !== null) {
      stop();
      return;
    }
    if (current + 1 >= timeline.length) setIndex(0);
    $('play').textContent = 'pause';
    tick();
  }

  function bindControls() {
    const slider = $('slider');
    slider.max = String(Math.max(0, timeline.length - 1));
    slider.addEventListener('input', () => setIndex(Number(slider.value)));
    $('prev').addEventListener('click', () => { stop(); setIndex(current - 1); });
    $('next').addEventListener('click', () => { stop(); setIndex(current + 1); });
    $('play').addEventListener('click', togglePlay);
    $('trail').addEventListener('change', () => { trailFrames = Number($('trail').value); setIndex(current); });
    document.addEventListener('keydown', (ev) => {
      if (ev.target instanceof HTMLSelectElement) return;
      const steps = { ArrowLeft: -1, ArrowRight: 1 };
      if (ev.key in steps) {
        stop();
        setIndex(current + steps[ev.key]);
      } else if (ev.key === 'Home' || ev.key === 'End') {
        stop();
        setIndex(ev.key === 'Home' ? 0 : timeline.length - 1);
      } else if (ev.key === ' ' && !(ev.target instanceof HTMLButtonElement)) {
        togglePlay();
      } else {
        return;
      }
      ev.preventDefault();
    });
  }

  const indexOfFrame = (frame) => Math.max(0, lowerBound(timeline, frame));

  // #frame=N shows frame N; probe=F:X:Y:Z;... moves the slider to frame F and reads the top view
  // of the first run where the world point (X, Y, Z) is drawn.
  function runProbes(params) {
    const text = params.get('probe');
    if (!text || !panels.length) return;
    const slider = $('slider');
    const top = panels[0].views[0];
    for (const probe of text.split(';')) {
      const [frame, x, y, z] = probe.split(':').map(Number);
      slider.value = String(indexOfFrame(frame));
      slider.dispatchEvent(new Event('input'));
      const [px, py] = top.view.px([x, y, z]);
      const cx = Math.round(px - 0.5);
      const cy = Math.round(py - 0.5);
      const inside = cx >= 0 && cy >= 0 && cx < top.view.width && cy < top.view.height;
      const rgba = inside ? Array.from(top.g.getImageData(cx, cy, 1, 1).data) : null;
      state.probes.push({ frame, shown: state.frame, px: cx, py: cy, rgba, beams: state.live_beams[0] });
    }
  }

  buildHeader();
  buildViews();
  buildSeries();
  buildLegends();
  buildTables();
  bindControls();
  const params = new URLSearchParams(location.hash.slice(1));
  runProbes(params);
  setIndex(params.has('frame') ? indexOfFrame(Number(params.get('frame'))) : 0);
  state.timeline_frames = timeline.length;
  state.stride = stride;
  state.frames_run = $('frames-run').textContent;
  state.targets = Array.from(document.querySelectorAll('#targets .name'), (e) => e.textContent);
  state.load_ms = Math.round(performance.now());
  state.ready = true;
  document.body.dataset.ready = '1';
  writeState();
})();
