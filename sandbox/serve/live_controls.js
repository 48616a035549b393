  // ---- controls: one per parameter, and the values of the last run that was done ----------------
  let params = [];           // as the server lists them
  const controls = new Map(); // key -> { get(), set(text) }
  let touched = [];          // keys changed on this page, in the order first changed
  let good = new Map();      // key -> value text of the last run that was done

  const numeric = (p) => (p.kind === 'integer' || p.kind === 'float') && p.low !== undefined;

  function hex2(n) { return Math.max(0, Math.min(255, Number(n) || 0)).toString(16).padStart(2, '0'); }

  function textInput(p, value) {
    const input = document.createElement('input');
    input.type = 'text';
    input.value = value;
    input.setAttribute('aria-label', p.key);
    return input;
  }

  // A slider over the sensible range, with the exact value editable beside it.
  function numberControl(p, row) {
    const slider = document.createElement('input');
    slider.type = 'range';
    slider.min = String(p.low);
    slider.max = String(p.high);
    slider.step = p.kind === 'integer' ? '1' : String((p.high - p.low) / 1000);
    slider.dataset.key = p.key;
    slider.setAttribute('aria-label', `${p.key} (${p.range})`);
    const exact = textInput(p, p.value);
    exact.dataset.exact = p.key;
    const show = (t) => { if (Number.isFinite(Number(t))) slider.value = t; };
    slider.addEventListener('input', () => { exact.value = slider.value; changed(p.key); });
    exact.addEventListener('change', () => { show(exact.value); changed(p.key); });
    row.append(slider, exact);
    show(p.value);
    return { get: () => exact.value.trim(), set: (t) => { exact.value = t; show(t); } };
  }

  // "A R G B": a color picker and the alpha beside it.
  function colorControl(p, wide) {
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
    set(p.value);
    return { get, set };
  }

  // A field per component.
  function vectorControl(p, wide) {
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
    set(p.value);
    return { get: () => parts.map((e) => e.value.trim()).join(' '), set };
  }

  function makeControl(p, row) {
    if (numeric(p)) return numberControl(p, row);
    const wide = document.createElement('span');
    wide.className = 'wide';
    row.append(wide);
    if (p.kind === 'color') return colorControl(p, wide);
    if (p.kind === 'vector') return vectorControl(p, wide);
    const input = textInput(p, p.value);
    input.dataset.exact = p.key;
    input.addEventListener('change', () => changed(p.key));
    wide.append(input);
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
