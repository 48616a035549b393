  // ---- page parts -----------------------------------------------------------------------------
  const panels = [];
  // Views side by side as the window allows: three to a row on a wide screen, one on a narrow one.
  function viewWidth() {
    const across = Math.max(320, window.innerWidth - 48) / runs.length;
    const perRow = across >= 1200 ? 3 : across >= 700 ? 2 : 1;
    return Math.max(280, Math.min(620, Math.floor(across / perRow) - 28));
  }

  function buildViews() {
    const width = viewWidth();
    for (const run of runs) {
      const box = document.createElement('div');
      box.className = 'run';
      const title = document.createElement('h3');
      title.textContent = run.label;
      const row = document.createElement('div');
      row.className = 'view-row';
      box.append(title, row);
      const defs = [...kViews.map((def) => ({ def, view: makeView(def, width) })),
        { view: makeCamera(width) }];
      const views = defs.map(({ view }) => {
        const def = view.def;
        const figure = document.createElement('div');
        figure.className = 'view';
        const label = document.createElement('p');
        label.className = 'view-label';
        label.textContent = def.label;
        const canvas = document.createElement('canvas');
        canvas.width = view.width;
        canvas.height = view.height;
        canvas.dataset.run = String(run.index);
        canvas.dataset.view = def.name;
        figure.append(label, canvas);
        row.append(figure);
        const entry = { name: def.name, view, canvas, g: canvas.getContext('2d'), hits: [] };
        const rectOf = def.name === 'camera' ? (t) => cameraTargetRect(view, t) : (t) => targetRect(view, t);
        entry.layout = (k) => {
          const discs = discBoxes(view, run, k).filter((d) => Number.isFinite(d.x));
          const items = labelItems(run, k, rectOf);
          const blocks = items.map((it) => ({ x: it.rect.left, y: it.rect.top, w: it.rect.width, h: it.rect.height, owner: it.owner }));
          const room = roomRect(rectOf);
          const boxes = placeLabels(entry.g, items, [...discs, ...blocks], { w: view.width, h: view.height, room });
          return { boxes, discs, room: room && labelArea({ w: view.width, h: view.height, room }) };
        };
        canvas.addEventListener('mousemove', (ev) => hover(entry, run, ev));
        canvas.addEventListener('mouseleave', () => { $('tooltip').hidden = true; });
        canvas.addEventListener('click', (ev) => pickFamily(entry, run, ev));
        return entry;
      });
      $('views').append(box);
      panels.push({ run, views });
    }
  }

  // A click on a beam lights its family; a click on nothing clears it.
  function pickFamily(entry, run, ev) {
    const rect = entry.canvas.getBoundingClientRect();
    const id = beamAt(entry.view, run, frameIndex(run, current), ev.clientX - rect.left, ev.clientY - rect.top);
    highlight = id ? { run: run.index, id, family: familyOf(run, id) } : null;
    setIndex(current);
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
    state.trail_paths = [];
    for (const panel of panels) {
      const k = frameIndex(panel.run, current);
      const paths = {};
      for (const entry of panel.views) {
        const g = entry.g;
        g.fillStyle = '#0d0d14';
        g.fillRect(0, 0, entry.view.width, entry.view.height);
        entry.hits = [];
        if (entry.name === 'camera') {
          drawCameraView(g, entry.view, panel.run, k);
          drawExplosions(g, entry.view, panel.run, k, entry.hits);
        } else {
          drawGeometry(g, entry.view);
          drawTargets(g, entry.view, panel.run, k);
          drawExplosions(g, entry.view, panel.run, k, entry.hits);
          paths[entry.name] = drawBeams(g, entry.view, panel.run, k);
        }
        drawShooters(g, entry.view);
        const { boxes } = entry.layout(k);
        drawLabelBoxes(g, boxes);
        entry.labels = boxes.map((b) => ({ x: b.x, y: b.y, w: b.w, h: b.h, text: b.item.text }));
      }
      state.trail_paths.push(paths);
    }
    state.highlight = highlight ? [...highlight.family].sort((a, b) => a - b) : [];
  }

  function cell(row, text, className) {
    const td = document.createElement('td');
    td.textContent = text;
    if (className) td.className = className;
    row.append(td);
  }

  // A value given by a setting (--set), marked, with the module file's value beside it.
  function setCell(row, r) {
    const td = document.createElement('td');
    td.className = 'set';
    const badge = document.createElement('span');
    badge.className = 'set-badge';
    badge.title = 'set on the command line';
    badge.textContent = 'set';
    td.append(`${r.value} `, badge, `; file: ${r.file}`);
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
      rows.forEach((r, i) => {
        if (r && r.node) row.insertCell().append(r.node());
        else if (r && r.file !== undefined) setCell(row, r);
        else cell(row, values[i]);
      });
      if (values.some((v) => v !== values[0])) row.className = 'differs';
    }
  }

  // The summary's table of shots as a table of its own in the summary's cell, one row a shot and
  // target as the terminal prints it, when the record has the shots (older ones do not: their
  // lines stay as the summary wrote them).
  const kShotColumns = ['shot', 'beams', 'bounces', 'first hit', 'target', 'hits', 'damage', 'kill'];
  function withShotTable(run, rows) {
    const at = rows.findIndex((r) => r.label === 'per shot');
    if (at < 0 || !Array.isArray(run.raw.shots)) return rows;
    let end = at + 1;
    while (end < rows.length && rows[end].indent > rows[at].indent) ++end;
    const lines = [];
    for (const shot of run.raw.shots) {
      const hit = (shot.targets || []).length ? shot.targets : [null];
      hit.forEach((t, i) => {
        const kill = t && (shot.kills || []).find((k) => k.name === t.name);
        lines.push(i ? ['', '', '', '', t.name, String(t.hits), String(t.damage), kill ? killText(kill) : '']
          : [`${shot.shot} (frame ${shot.frame})`, String(shot.beams), String(shot.most_bounces),
            Number.isFinite(shot.first_hit_s) ? `${shot.first_hit_s.toFixed(3)} s` : '-',
            t ? t.name : '', t ? String(t.hits) : '', t ? String(t.damage) : '', kill ? killText(kill) : '']);
      });
    }
    const table = { ...rows[at], value: JSON.stringify(lines), node: () => shotTable(lines) };
    return [...rows.slice(0, at), table, ...rows.slice(end)];
  }
  const killText = (k) => `frame ${k.frame} (${Number(k.time_s).toFixed(3)} s)`;

  function shotTable(lines) {
    const table = document.createElement('table');
    table.className = 'summary-shots';
    const head = table.insertRow();
    for (const text of kShotColumns) {
      const th = document.createElement('th');
      th.textContent = text;
      head.append(th);
    }
    for (const line of lines) {
      const row = table.insertRow();
      line.forEach((text, i) => cell(row, text, i > 0 && i < 4 || i === 5 || i === 6 ? 'number' : ''));
    }
    return table;
  }

  function buildTables() {
    fillTable($('summary'), 'summary', (run) => {
      const seen = new Map();
      return withShotTable(run, run.raw.summary.map(([indent, label, value]) => {
        const n = (seen.get(label) || 0) + 1;
        seen.set(label, n);
        return { key: `${indent}|${label}|${n}`, indent, label, value };
      }));
    });
    buildGoals();
    buildShots();
    fillTable($('params'), 'parameter', (run) => run.raw.params.map(([key, value, file]) => ({ key, label: key, value, file })));
    state.params_set = runs.map((run) => run.raw.params.filter((p) => p.length > 2).map(([key]) => key));
    state.params_shown = Object.fromEntries(Array.from($('params').rows, (r) => [r.cells[0].textContent,
      Array.from(r.cells).slice(1).map((c) => c.textContent)]));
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

  // Each run's goals with their verdicts and the values measured, as the terminal prints them
  // after the summary; nothing for a run without goals.
  function buildGoals() {
    const box = $('goals');
    state.goals = [];
    for (const run of runs) {
      const goals = Array.isArray(run.raw.goals) ? run.raw.goals : [];
      const shown = { run: run.label, title: null, rows: [] };
      state.goals.push(shown);
      if (!goals.length) continue;
      const passed = goals.filter((g) => g.pass).length;
      const title = document.createElement('p');
      title.className = passed === goals.length ? 'goals-title' : 'goals-title failed';
      title.textContent = `${runs.length > 1 ? `${run.label}: ` : ''}goals: ${passed} of ${goals.length} passed`;
      const table = document.createElement('table');
      table.className = 'goals';
      for (const g of goals) {
        const row = table.insertRow();
        row.className = g.pass ? 'goal-pass' : 'goal-fail';
        cell(row, g.pass ? 'pass' : 'FAIL', 'verdict');
        cell(row, g.goal);
        cell(row, g.measured);
        // A failure's cause, as the terminal prints it below the goal: "seed 1: crate survived: ...".
        const cause = g.pass || typeof g.seed !== 'number' ? '' : `seed ${g.seed}${g.cause ? `: ${g.cause}` : ''}`;
        cell(row, cause, 'cause');
        shown.rows.push({ verdict: row.cells[0].textContent, goal: row.cells[1].textContent,
          measured: row.cells[2].textContent, cause });
      }
      shown.title = title.textContent;
      box.append(title, table);
      $('goals-box').hidden = false;
    }
  }

  // Each shot's figures, when the run's record has them (older records do not: no table then).
  function buildShots() {
    const withShots = runs.filter((run) => Array.isArray(run.raw.shots) && run.raw.shots.length);
    if (!withShots.length) return;
    $('shots-box').hidden = false;
    const table = $('shots');
    const head = table.insertRow();
    const columns = [...(runs.length > 1 ? ['run'] : []), 'shot', 'beams', 'most bounces', 'first hit', 'hits', 'kills'];
    for (const text of columns) {
      const th = document.createElement('th');
      th.textContent = text;
      head.append(th);
    }
    for (const run of withShots) {
      for (const shot of run.raw.shots) {
        const row = table.insertRow();
        if (runs.length > 1) cell(row, run.label);
        cell(row, String(shot.shot));
        cell(row, String(shot.beams));
        cell(row, String(shot.most_bounces));
        cell(row, Number.isFinite(shot.first_hit_s) ? `${shot.first_hit_s.toFixed(3)} s` : 'none');
        cell(row, (shot.targets || []).map((t) => `${t.name}: ${t.hits} for ${t.damage}`).join(', ') || 'none');
        const kills = row.insertCell();
        (shot.kills || []).forEach((k, i) => {
          const link = document.createElement('a');
          link.href = `#frame=${k.frame}`;
          link.textContent = `${k.name} at frame ${k.frame} (${Number(k.time_s).toFixed(3)} s)`;
          link.addEventListener('click', (ev) => { ev.preventDefault(); jumpToFrame(k.frame); });
          if (i) kills.append(', ');
          kills.append(link);
        });
        if (!(shot.kills || []).length) kills.textContent = 'none';
      }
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

