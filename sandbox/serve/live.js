// laser-sandbox live: a control per parameter; every change runs the scene again on the server
// and the new run's report page plays from the frame shown before. The server judges every value
// (as --set does) and keeps the pin; the page keeps the values of the last run that was done.
// Texts from the server reach the page only through textContent and value. The page's script is
// this file and, after it, live_controls.js, live_figures.js, live_player.js and live_actions.js:
// one function scope, opened here and closed in the last.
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