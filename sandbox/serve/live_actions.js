
  // ---- runs and the actions ---------------------------------------------------------------------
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

  // Refused by the command line's reading: the server's settings of the last run done, which may
  // be newer than the page's.
  function refused(json) {
    setStatus('refused; the values stay those of the last run');
    showMessages(json.diagnostics);
    const seed = good.get('seed');
    const frames = good.get('frames');
    rememberGood({ settings: json.settings, seed: null, frames: null });
    good.set('seed', seed);
    good.set('frames', frames);
    restoreGood();
  }

  function done(json, sent, since) {
    rememberGood(sent);
    previous = current;
    current = json.figures;
    showFigures();
    showGoals(current);
    showMessages(json.diagnostics);
    state.baseline = json.baseline;
    setStatus(`run ${json.id} done${json.baseline ? `, on the module ${json.baseline}` : ''}`);
    play(json.id, since, performance.now());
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
      refused(json);
    } else if (json.status === 'done') {
      done(json, sent, since);
    } else {
      setStatus(json.status === 'over_time' ? 'the run took too long and was ended' : 'the run failed');
      showMessages(json.diagnostics);
    }
    state.last = { status: json.status, id: json.id || null };
    writeState();
  }

  // The server's state: the controls from the module file as it stands, and the pin as it keeps it.
  function applyState(s) {
    params = s.params;
    touched = [];
    buildControls();
    $('seed').value = String(s.seed);
    $('frames').value = String(s.frames);
    $('save').disabled = !s.can_save;
    $('inputs').textContent = `scene ${s.scene}, module ${s.module}${s.baseline ? ` (${s.baseline})` : ''}`;
    $('spread-title').textContent = `${s.seed_runs} seeds`;
    rememberGood(request());
    state.params = params.map((p) => p.key);
    state.baseline = s.baseline;
    showPin(s.pinned ? { id: s.pinned.id, figures: s.pinned.figures } : null);
  }

  function showPin(run) {
    pinned = run;
    $('unpin').disabled = !run;
    state.pinned = run ? run.id : null;
    state.pinned_page = Boolean(run);
    if (current) showFigures();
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

  // The server keeps the pin and A's page: every later run plays beside it on one timeline, and a
  // page loaded anew shows it as this one does.
  async function pin() {
    if (state.run_id === null) return;
    const { status, json } = await call('POST', '/pin', { id: state.run_id });
    if (status !== 200) setStatus(`not pinned: ${json.error}`);
    await showServerPin();
  }

  async function unpin() {
    await call('POST', '/unpin');
    await showServerPin();
    if (state.run_id !== null) play(state.run_id, null, performance.now());
  }

  async function showServerPin() {
    const { status, json } = await call('GET', '/state');
    if (status === 200) showPin(json.pinned ? { id: json.pinned.id, figures: json.pinned.figures } : null);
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
