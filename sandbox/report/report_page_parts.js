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

  // A beam is named with its shot and bounces where the record has them (the beams that exploded
  // in a kept frame), and with the beam it split from where its frame was kept.
  function entityName(run, id) {
    if (id === 0) return 'none';
    const name = run.names.get(id);
    if (name !== undefined) return `${name || 'target'} (#${id})`;
    if (!run.beamFacts) {
      run.beamFacts = new Map();  // beam id -> [shot number (0: none known), bounces]
      const b = run.raw.beams || [];
      for (let i = 0; i + 2 < b.length; i += 3) run.beamFacts.set(b[i], [b[i + 1], b[i + 2]]);
    }
    const facts = run.beamFacts.get(id);
    const parent = run.parents.get(id);
    if (parent === undefined && !facts) return `#${id}`;
    const parts = [];
    if (facts && facts[0]) parts.push(`shot ${facts[0]}`);
    if (parent) parts.push(`split from #${parent}`);
    else if (parent === 0 && !(facts && facts[0])) parts.push('a shot');
    if (facts) parts.push(`${facts[1]} ${facts[1] === 1 ? 'bounce' : 'bounces'}`);
    return `#${id} (${parts.join(', ')})`;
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

