
  // ---- figures, goals and the seeds' spread ---------------------------------------------------
  let previous = null;  // the figures of the run before the current one
  let current = null;
  let pinned = null;    // { id, figures } of run A, as the server keeps it

  const kNotFigures = new Set(['seed', 'targets', 'goals', 'name', 'role']);
  const labelOf = (key) => key.replace(/_/g, ' ');
  // Which way a figure is ahead, as the figure table declares it (1: more, -1: fewer, none:
  // neither); a target's for a foe, the other way for a friend, neither for a neutral one.
  const kRunWays = { bounces: -1, peak_live_beams: -1 };
  const kTargetWays = { damage: 1, dps: 1, hits: 1, destroyed_at: -1 };
  const roleWay = (t) => (t.role === 'friend' ? -1 : t.role === 'neutral' ? 0 : 1);

  // [label, number or null, way] for every figure of the record the server sends, as its figure
  // table names them: the run's, then each target's ("damage crate", "crate destroyed at (s)").
  function flatten(f) {
    if (!f) return [];
    const rows = [];
    for (const [key, value] of Object.entries(f)) {
      if (!kNotFigures.has(key)) rows.push([labelOf(key), value, kRunWays[key] || 0]);
    }
    for (const t of f.targets || []) {
      for (const [key, value] of Object.entries(t)) {
        if (kNotFigures.has(key)) continue;
        const way = (kTargetWays[key] || 0) * roleWay(t);
        if (key === 'destroyed_at') {
          rows.push([`${t.name} destroyed at (s)`, typeof value === 'number' ? Number(value.toFixed(3)) : null, way]);
        } else {
          rows.push([`${labelOf(key)} ${t.name}`, value, way]);
        }
      }
    }
    return rows;
  }
  // An empty cell: a target that survived, a figure the other run has not.
  const shown = (v) => (v === null || v === undefined ? '-' : String(v));
  function delta(now, before) {
    if (typeof now !== 'number' || typeof before !== 'number') return now === before ? '' : 'changed';
    const d = Number((now - before).toFixed(3));
    return d === 0 ? '0' : (d > 0 ? `+${d}` : String(d));
  }

  function cell(row, text, className) {
    const td = document.createElement(row.parentElement && row.parentElement.tagName === 'THEAD' ? 'th' : 'td');
    td.textContent = text;
    if (className) td.className = className;
    row.append(td);
  }

  function headRow(table, names) {
    const head = table.createTHead().insertRow();
    names.forEach((h) => {
      const th = document.createElement('th');
      th.textContent = h;
      head.append(th);
    });
  }

  function showFigures() {
    const table = $('figures');
    table.replaceChildren();
    headRow(table, ['figure', 'now', 'change', ...(pinned ? [`A (run ${pinned.id})`, 'now - A'] : [])]);
    const before = new Map(flatten(previous).map(([label, value]) => [label, value]));
    const a = new Map((pinned ? flatten(pinned.figures) : []).map(([label, value]) => [label, value]));
    const body = table.createTBody();
    state.figures = {};
    for (const [label, value, way] of flatten(current)) {
      const row = body.insertRow();
      row.dataset.figure = label;
      cell(row, label);
      cell(row, shown(value));
      const d = previous ? delta(value, before.get(label)) : '';
      const sign = d.startsWith('+') ? 1 : d.startsWith('-') ? -1 : 0;
      cell(row, d, sign * way > 0 ? 'ahead' : sign * way < 0 ? 'behind' : '');
      if (pinned) {
        cell(row, shown(a.get(label)));
        cell(row, delta(value, a.get(label)));
      }
      state.figures[label] = { now: value, change: d };
    }
  }

  function showGoals(f) {
    const list = $('goals');
    list.replaceChildren();
    const goals = (f && f.goals) || [];
    if (!goals.length) {
      const li = document.createElement('li');
      li.textContent = 'no goals (--expect or the scene\'s "expect")';
      list.append(li);
    }
    for (const g of goals) {
      const li = document.createElement('li');
      li.className = g.pass ? 'pass' : 'fail';
      const cause = g.pass || typeof g.seed !== 'number' ? '' : `seed ${g.seed}${g.cause ? `: ${g.cause}` : ''}`;
      li.textContent = `${g.pass ? 'pass' : 'FAIL'}  ${g.goal}  (${g.measured})${cause ? `  ${cause}` : ''}`;
      list.append(li);
    }
    state.goals = goals.map((g) => ({ goal: g.goal, pass: g.pass, cause: g.pass ? '' : (g.cause || '') }));
  }

  function spreadRows(table, runs) {
    const body = table.createTBody();
    const columns = new Map();
    for (const r of runs) {
      for (const [label, value] of flatten(r.figures)) {
        if (!columns.has(label)) columns.set(label, []);
        if (typeof value === 'number') columns.get(label).push(value);
      }
    }
    for (const [label, values] of columns) {
      const row = body.insertRow();
      cell(row, label);
      if (!values.length) { cell(row, '-'); cell(row, '-'); cell(row, '-'); continue; }
      const mean = values.reduce((s, v) => s + v, 0) / values.length;
      cell(row, String(Math.min(...values)));
      cell(row, String(Number(mean.toFixed(3))));
      cell(row, String(Math.max(...values)));
    }
  }

  function showSpread(answer) {
    const runs = answer.runs.filter((r) => r.status === 'done');
    const table = $('spread');
    table.replaceChildren();
    headRow(table, ['figure', 'min', 'mean', 'max']);
    spreadRows(table, runs);
    const withGoals = runs.filter((r) => r.figures.goals && r.figures.goals.length);
    const passed = withGoals.filter((r) => r.figures.goals.every((g) => g.pass)).length;
    const failedRuns = answer.runs.length - runs.length;
    $('pass-rate').textContent = (withGoals.length ? `goals passed in ${passed} of ${runs.length} runs` : 'no goals') +
      ` (seeds ${answer.first_seed} to ${answer.first_seed + answer.runs.length - 1}` +
      (failedRuns ? `; ${failedRuns} runs not done` : '') + ')';
    state.seeds = { runs: answer.runs.length, done: runs.length, passed: withGoals.length ? passed : null };
  }
