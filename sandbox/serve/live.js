// laser-sandbox live: a control per parameter; every change runs the scene again on the server
// and the new run's report page plays from the frame shown before. The server judges every value
// (as --set does); the page keeps the values of the last run that was done.
// Texts from the server reach the page only through textContent and value.
'use strict';
(() => {
  const kDebounceMs = 30;
  const $ = (id) => document.getElementById(id);
  const token = new URLSearchParams(location.search).get('token') || '';
  const state = { ready: false, runs_drawn: 0, run_id: null, latencies_ms: [], errors: [], backup: null };

  function writeState() {
    $('live-state').textContent = JSON.stringify(state);
  }
  window.addEventListener('error', (e) => { state.errors.push(String(e.message)); writeState(); });
  window.addEventListener('unhandledrejection', (e) => { state.errors.push(String(e.reason)); writeState(); });

  // A change is sent as JSON, which the server takes from this page's own origin only.
  async function call(method, path, body) {
    const change = method !== 'GET';
    const response = await fetch(`${path}${path.includes('?') ? '&' : '?'}token=${encodeURIComponent(token)}`, {
      method, body: change ? JSON.stringify(body === undefined ? {} : body) : undefined,
      headers: change ? { 'Content-Type': 'application/json' } : {},
    });
    let json = null;
    try { json = await response.json(); } catch (e) { json = { error: `answer ${response.status}` }; }
    return { status: response.status, json };
  }

  function setStatus(text) {
    $('status').textContent = text;
    state.status = text;
  }

  function showMessages(lines) {
    const list = $('messages');
    list.replaceChildren();
    for (const line of lines || []) {
      const li = document.createElement('li');
      li.textContent = line;
      li.className = line.includes(': warning: ') ? 'warning' : 'error';
      list.append(li);
    }
    state.messages = lines || [];
  }

  // ---- controls -------------------------------------------------------------------------------
  let params = [];           // as the server lists them
  const controls = new Map(); // key -> { get(), set(text) }
  let touched = [];          // keys changed on this page, in the order first changed
  let good = new Map();      // key -> value text of the last run that was done

  const numeric = (p) => (p.kind === 'integer' || p.kind === 'float') && p.low !== undefined;

  function hex2(n) { return Math.max(0, Math.min(255, Number(n) || 0)).toString(16).padStart(2, '0'); }

  function makeControl(p, row) {
    const wide = document.createElement('span');
    wide.className = 'wide';
    const text = (value) => {
      const input = document.createElement('input');
      input.type = 'text';
      input.value = value;
      input.setAttribute('aria-label', p.key);
      return input;
    };
    if (numeric(p)) {
      const slider = document.createElement('input');
      slider.type = 'range';
      slider.min = String(p.low);
      slider.max = String(p.high);
      slider.step = p.kind === 'integer' ? '1' : String((p.high - p.low) / 1000);
      slider.dataset.key = p.key;
      slider.setAttribute('aria-label', `${p.key} (${p.range})`);
      const exact = text(p.value);
      exact.dataset.exact = p.key;
      const show = (t) => { if (Number.isFinite(Number(t))) slider.value = t; };
      slider.addEventListener('input', () => { exact.value = slider.value; changed(p.key); });
      exact.addEventListener('change', () => { show(exact.value); changed(p.key); });
      row.append(slider, exact);
      show(p.value);
      return { get: () => exact.value.trim(), set: (t) => { exact.value = t; show(t); } };
    }
    if (p.kind === 'color') {
      const picker = document.createElement('input');
      picker.type = 'color';
      picker.dataset.key = p.key;
      const alpha = document.createElement('input');
      alpha.type = 'number';
      alpha.min = '0';
      alpha.max = '255';
      alpha.title = 'alpha';
      const set = (t) => {
        const [a, r, g, b] = t.trim().split(/\s+/);
        alpha.value = a;
        picker.value = `#${hex2(r)}${hex2(g)}${hex2(b)}`;
      };
      const get = () => {
        const v = picker.value;
        return [alpha.value, parseInt(v.slice(1, 3), 16), parseInt(v.slice(3, 5), 16), parseInt(v.slice(5, 7), 16)].join(' ');
      };
      picker.addEventListener('input', () => changed(p.key));
      alpha.addEventListener('change', () => changed(p.key));
      wide.append(picker, alpha);
      row.append(wide);
      set(p.value);
      return { get, set };
    }
    if (p.kind === 'vector') {
      const parts = [];
      const set = (t) => {
        const values = t.trim().split(/\s+/);
        while (parts.length < values.length) {
          const input = document.createElement('input');
          input.type = 'text';
          input.addEventListener('change', () => changed(p.key));
          parts.push(input);
          wide.append(input);
        }
        values.forEach((v, i) => { parts[i].value = v; });
      };
      row.append(wide);
      set(p.value);
      return { get: () => parts.map((e) => e.value.trim()).join(' '), set };
    }
    const input = text(p.value);
    input.dataset.exact = p.key;
    input.addEventListener('change', () => changed(p.key));
    wide.append(input);
    row.append(wide);
    return { get: () => input.value, set: (t) => { input.value = t; } };
  }

  function buildControls() {
    const box = $('params');
    box.replaceChildren();
    controls.clear();
    for (const p of params) {
      const row = document.createElement('div');
      row.className = 'param';
      row.dataset.param = p.key;
      const label = document.createElement('label');
      label.textContent = p.key;
      label.title = [p.kind, p.unit, p.range ? `sensible ${p.range}` : ''].filter(Boolean).join(', ');
      row.append(label);
      controls.set(p.key, makeControl(p, row));
      box.append(row);
    }
  }

  function markChanged() {
    for (const row of $('params').children) row.classList.toggle('changed', touched.includes(row.dataset.param));
  }

  function changed(key) {
    if (!touched.includes(key)) touched.push(key);
    markChanged();
    schedule();
  }

  const settings = () => touched.map((k) => `${k}=${controls.get(k).get()}`);
  const wholeOrNull = (id) => ($(id).value.trim() === '' ? null : Number($(id).value));
  const request = () => ({ settings: settings(), seed: wholeOrNull('seed'), frames: wholeOrNull('frames') });

  // The controls back at the values of the last run that was done.
  function restoreGood() {
    touched = touched.filter((k) => good.has(k));
    for (const key of good.keys()) if (controls.has(key) && !touched.includes(key)) touched.push(key);
    for (const [key, control] of controls) {
      const p = params.find((q) => q.key === key);
      control.set(good.has(key) ? good.get(key) : p.value);
    }
    $('seed').value = good.get('seed');
    $('frames').value = good.get('frames');
    markChanged();
  }

  function rememberGood(sent) {
    good = new Map();
    for (const s of sent.settings) {
      const eq = s.indexOf('=');
      good.set(s.slice(0, eq), s.slice(eq + 1));
    }
    good.set('seed', sent.seed === null ? '' : String(sent.seed));
    good.set('frames', sent.frames === null ? '' : String(sent.frames));
  }

  function applyState(s) {
    params = s.params;
    touched = [];
    buildControls();
    $('seed').value = String(s.seed);
    $('frames').value = String(s.frames);
    $('save').disabled = !s.can_save;
    $('inputs').textContent = `scene ${s.scene}, module ${s.module}`;
    $('spread-title').textContent = `${s.seed_runs} seeds`;
    rememberGood(request());
    state.params = params.map((p) => p.key);
  }

  // ---- figures and goals ----------------------------------------------------------------------
  let previous = null;  // the figures of the run before the current one
  let current = null;
  let pinned = null;    // { id, figures } of run A

  // [label, number or null, way]: way 1 when more is ahead, -1 when fewer is, 0 for neither; a
  // friend's damage is ahead when less, a neutral target's neither way.
  function flatten(f) {
    if (!f) return [];
    const rows = [['explosions', f.explosions, 0], ['reflections', f.reflections, 0],
      ['peak live beams', f.peak_live_beams, -1]];
    for (const t of f.targets || []) {
      const way = t.role === 'friend' ? -1 : t.role === 'neutral' ? 0 : 1;
      rows.push([`damage ${t.name}`, t.damage, way]);
      rows.push([`${t.name} destroyed at (s)`, t.destroyed_at === null ? null : Number(t.destroyed_at.toFixed(3)), -way]);
    }
    return rows;
  }
  const shown = (v) => (v === null || v === undefined ? 'survived / n/a' : String(v));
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

  function showFigures() {
    const table = $('figures');
    table.replaceChildren();
    const head = table.createTHead().insertRow();
    ['figure', 'now', 'change', ...(pinned ? [`A (run ${pinned.id})`, 'now - A'] : [])].forEach((h) => {
      const th = document.createElement('th');
      th.textContent = h;
      head.append(th);
    });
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

  // ---- runs -----------------------------------------------------------------------------------
  let debounce = null;
  let sequence = 0;
  let changedAt = 0;

  let lastStart = -Infinity;

  // A change after a quiet spell runs at once; changes that come close together (a slider being
  // dragged) run once they pause.
  function schedule() {
    changedAt = performance.now();
    clearTimeout(debounce);
    if (changedAt - lastStart >= kDebounceMs) {
      runNow();
    } else {
      debounce = setTimeout(runNow, kDebounceMs);
    }
  }

  function playerFrame() {
    try {
      const frame = $('player').contentDocument.body.dataset.frame;
      return frame === undefined || frame === '' ? null : Number(frame);
    } catch (e) {
      return null;
    }
  }

  let shownPages = 0;
  let plays = 0;
  let playerLoaded = false;  // the player holds a page that is done loading

  function drawn(id, since, answered, inPlace) {
    const doc = $('player').contentDocument;
    state.runs_drawn += 1;
    state.run_id = id;
    state.page_title = doc.title;
    state.frame = Number(doc.body.dataset.frame);
    state.drawn_in_place = inPlace;
    try {
      state.player_kills = JSON.parse(doc.getElementById('page-state').textContent).kill_marks;
    } catch (e) {
      state.player_kills = null;
    }
    const now = performance.now();
    if (since !== null) state.latencies_ms.push(Math.round((now - since) * 10) / 10);
    state.draw_ms = Math.round(now - answered);
    writeState();
  }

  // The player, once loaded, takes the new run's data in place: no page, charting library and
  // plots built again. A page of another shape (a pin or unpin) is loaded anew.
  async function play(id, since, answered) {
    const mine = ++plays;
    const player = $('player');
    const replace = playerLoaded ? player.contentWindow.reportReplaceRuns : undefined;
    if (typeof replace === 'function') {
      const { status, json } = await call('GET', `/data?id=${id}`);
      if (mine !== plays) return;  // a newer run is on its way
      let replaced = false;
      try {
        replaced = status === 200 && playerLoaded && replace(json);
      } catch (e) {
        state.errors.push(`the player did not take the new run: ${e}`);  // it is loaded anew below
      }
      if (replaced) {
        drawn(id, since, answered, true);
        return;
      }
    }
    load(id, since, answered);
  }

  function load(id, since, answered) {
    const frame = playerFrame();
    const player = $('player');
    playerLoaded = false;
    player.onload = () => {
      const doc = player.contentDocument;
      if (!doc || doc.body.dataset.ready !== '1') return;
      playerLoaded = true;
      drawn(id, since, answered, false);
    };
    // A page asked for anew each time (the same run once pinned or unpinned): an address that
    // differed only after "#" would not load again.
    player.src = `/page?id=${id}&shown=${++shownPages}&token=${encodeURIComponent(token)}${frame === null ? '' : `#frame=${frame}`}`;
  }

  async function runNow(fromChange = true) {
    const mine = ++sequence;
    lastStart = performance.now();
    const since = fromChange ? changedAt : null;
    const sent = request();
    setStatus('running...');
    writeState();
    const asked = performance.now();
    const { status, json } = await call('POST', '/run', sent);
    state.run_ms = Math.round(performance.now() - asked);
    if (mine !== sequence || json.status === 'cancelled') return;  // a newer run took its place
    if (status === 400) {
      setStatus(`refused: ${json.error}`);
      showMessages([json.error]);
      restoreGood();
    } else if (json.status === 'refused') {
      setStatus('refused; the values stay those of the last run');
      showMessages(json.diagnostics);
      // The server's settings of the last run done, which may be newer than the page's.
      const seed = good.get('seed');
      const frames = good.get('frames');
      rememberGood({ settings: json.settings, seed: null, frames: null });
      good.set('seed', seed);
      good.set('frames', frames);
      restoreGood();
    } else if (json.status === 'done') {
      rememberGood(sent);
      previous = current;
      current = json.figures;
      showFigures();
      showGoals(current);
      showMessages(json.diagnostics);
      setStatus(`run ${json.id} done`);
      play(json.id, since, performance.now());
    } else {
      setStatus(json.status === 'over_time' ? 'the run took too long and was ended' : 'the run failed');
      showMessages(json.diagnostics);
    }
    state.last = { status: json.status, id: json.id || null };
    writeState();
  }

  // ---- actions --------------------------------------------------------------------------------
  function showSpread(answer) {
    const runs = answer.runs.filter((r) => r.status === 'done');
    const table = $('spread');
    table.replaceChildren();
    const head = table.createTHead().insertRow();
    ['figure', 'min', 'mean', 'max'].forEach((h) => { const th = document.createElement('th'); th.textContent = h; head.append(th); });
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
    const withGoals = runs.filter((r) => r.figures.goals && r.figures.goals.length);
    const passed = withGoals.filter((r) => r.figures.goals.every((g) => g.pass)).length;
    const failedRuns = answer.runs.length - runs.length;
    $('pass-rate').textContent = (withGoals.length ? `goals passed in ${passed} of ${runs.length} runs` : 'no goals') +
      ` (seeds ${answer.first_seed} to ${answer.first_seed + answer.runs.length - 1}` +
      (failedRuns ? `; ${failedRuns} runs not done` : '') + ')';
    state.seeds = { runs: answer.runs.length, done: runs.length, passed: withGoals.length ? passed : null };
  }

  async function seeds() {
    setStatus(`running ${state.seed_runs} seeds...`);
    const { json } = await call('POST', '/seeds', request());
    if (!json.runs) { setStatus(json.error || 'the seeds failed'); return; }
    if (json.runs.every((r) => r.status === 'cancelled')) return;
    showSpread(json);
    setStatus('seeds done');
    writeState();
  }

  async function save() {
    setStatus('saving...');
    const { json } = await call('POST', '/save');
    if (!json.saved) {
      setStatus('not saved');
      showMessages(json.diagnostics || [json.error]);
      writeState();
      return;
    }
    applyState(json);
    state.backup = json.backup;
    $('saved').textContent = json.backup ? `saved; the old file is backed up as ${json.backup}` : 'saved (there was no old file to back up)';
    setStatus('saved');
    writeState();
  }

  async function revert() {
    const { status, json } = await call('POST', '/revert');
    if (status !== 200) { showMessages(json.diagnostics); return; }
    applyState(json);
    $('saved').textContent = '';
    runNow(false);
  }

  // The server keeps A's page: every later run plays beside it on one timeline.
  async function pin() {
    if (!current) return;
    const id = state.run_id;
    pinned = { id, figures: current };
    $('unpin').disabled = false;
    showFigures();
    state.pinned = id;
    const { status, json } = await call('POST', '/pin', { id });
    state.pinned_page = status === 200;
    if (status !== 200) setStatus(`A's figures are kept, its page is not: ${json.error}`);
    writeState();
  }

  async function unpin() {
    pinned = null;
    $('unpin').disabled = true;
    showFigures();
    state.pinned = null;
    await call('POST', '/unpin');
    state.pinned_page = false;
    if (state.run_id !== null) play(state.run_id, null, performance.now());
    writeState();
  }

  async function start() {
    const { status, json } = await call('GET', '/state');
    if (status !== 200) { setStatus(json.error || `answer ${status}`); return; }
    state.seed_runs = json.seed_runs;
    applyState(json);
    for (const id of ['seed', 'frames']) {
      $(id).addEventListener('change', schedule);
    }
    $('pin').addEventListener('click', pin);
    $('unpin').addEventListener('click', unpin);
    $('seeds').addEventListener('click', seeds);
    $('save').addEventListener('click', save);
    $('revert').addEventListener('click', revert);
    state.ready = true;
    await runNow(false);
  }
  start();
})();
