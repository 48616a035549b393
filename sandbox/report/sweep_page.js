// The sweep's page: each figure against each swept parameter (its mean, and its min..max band over
// the seeds), the pass rate per variant, a heat map over two swept parameters, the goals' limits
// on the charts, and a variant's command line on a click. Everything it draws is kept in
// #page-state for the tests.
(function () {
  'use strict';
  const state = { ready: false, errors: [], requests: [], charts: [], variants: [], heat: null, command: '' };
  const data = JSON.parse(document.getElementById('sweep-data').textContent);
  const kPassRate = 'goals pass rate';

  function element(tag, attributes, text) {
    const e = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes || {})) e.setAttribute(name, value);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function choose(variant) {
    state.command = variant.command;
    document.getElementById('command').textContent = variant.command;
    for (const row of document.querySelectorAll('#variants tbody tr')) {
      row.classList.toggle('chosen', Number(row.dataset.rank) === variant.rank);
    }
    writeState();
  }

  // A figure's [mean, min, max] of a variant as numbers, or null when no run has it.
  function statistics(variant, figure) {
    const f = variant.figures[figure];
    if (!f || f.mean === null) return null;
    return [Number(f.mean), Number(f.min), Number(f.max)];
  }

  function showVariants() {
    const section = document.getElementById('variants');
    section.appendChild(element('h2', {}, 'Variants'));
    const table = element('table', { class: 'variants' });
    const head = element('tr');
    for (const title of ['rank', ...data.keys, kPassRate, '']) head.appendChild(element('th', {}, title));
    table.appendChild(element('thead')).appendChild(head);
    const body = table.appendChild(element('tbody'));
    for (const variant of data.variants) {
      const row = element('tr', { 'data-rank': variant.rank });
      row.appendChild(element('td', {}, String(variant.rank)));
      for (const key of data.keys) row.appendChild(element('td', {}, variant.values[key]));
      const pass = variant.figures[kPassRate];
      row.appendChild(element('td', {}, pass ? pass.mean : '-'));
      const bar = element('td');
      if (pass) bar.appendChild(element('span', { class: 'bar', style: 'width:' + Number(pass.mean) * 120 + 'px' }));
      row.appendChild(bar);
      row.addEventListener('click', () => choose(variant));
      body.appendChild(row);
      state.variants.push({ rank: variant.rank, values: variant.values, pass_rate: pass ? pass.mean : null });
    }
    section.appendChild(table);
  }

  // The other swept parameters' values of a variant: the series it belongs to.
  function seriesName(variant, key) {
    const others = data.keys.filter((k) => k !== key).map((k) => k + '=' + variant.values[k]);
    return others.length ? others.join(', ') : 'mean';
  }

  function distinct(list) {
    return list.filter((value, i) => list.indexOf(value) === i);
  }

  function drawLimits(figure) {
    const limits = data.goals.filter((g) => g.figure === figure);
    return (canvas, area, g) => {
      canvas.save();
      canvas.strokeStyle = '#c00';
      canvas.setLineDash([6, 4]);
      for (const goal of limits) {
        const y = g.toDomYCoord(goal.limit);
        canvas.beginPath();
        canvas.moveTo(area.x, y);
        canvas.lineTo(area.x + area.w, y);
        canvas.stroke();
      }
      canvas.restore();
    };
  }

  function showChart(key, figure) {
    const values = distinct(data.variants.map((v) => v.values[key]));
    const numeric = values.every((v) => v.trim() !== '' && Number.isFinite(Number(v)));
    const xOf = (value) => (numeric ? Number(value) : values.indexOf(value));
    const names = distinct(data.variants.map((v) => seriesName(v, key)));
    const rows = values.map((value) => [xOf(value), ...names.map(() => null)]);
    const chart = { figure, key, series: names.map((label) => ({ label, points: [] })) };
    for (const variant of data.variants) {
      const s = statistics(variant, figure);
      if (!s) continue;
      const n = names.indexOf(seriesName(variant, key));
      rows[values.indexOf(variant.values[key])][n + 1] = [s[1], s[0], s[2]];
      const f = variant.figures[figure];
      chart.series[n].points.push({ value: variant.values[key], mean: f.mean, min: f.min, max: f.max });
    }
    rows.sort((a, b) => a[0] - b[0]);
    if (chart.series.every((s) => s.points.length === 0)) return;
    const box = element('div', { class: 'chart' });
    box.appendChild(element('h3', {}, figure + ' against ' + key));
    const plot = box.appendChild(element('div', { class: 'plot' }));
    document.getElementById('charts').appendChild(box);
    const limits = data.goals.filter((g) => g.figure === figure).map((g) => g.limit);
    let low = Infinity;
    let high = -Infinity;
    for (const row of rows) {
      for (const cell of row.slice(1)) {
        if (cell) (low = Math.min(low, cell[0], ...limits)), (high = Math.max(high, cell[2], ...limits));
      }
    }
    const margin = (high - low) * 0.1 || 1;
    const graph = new Dygraph(plot, rows, {
      labels: [key, ...names],
      customBars: true,
      drawPoints: true,
      pointSize: 3,
      xlabel: key,
      ylabel: figure,
      valueRange: [low - margin, high + margin],
      axes: numeric ? {} : { x: { valueFormatter: (x) => values[x] || '', axisLabelFormatter: (x) => values[x] || '' } },
      underlayCallback: drawLimits(figure),
      pointClickCallback: (event, point) => {
        const variant = data.variants.find(
          (v) => xOf(v.values[key]) === point.xval && seriesName(v, key) === point.name,
        );
        if (variant) choose(variant);
      },
    });
    chart.limits = limits;
    chart.drawn = plot.querySelectorAll('canvas').length > 0 && graph.numRows() === rows.length;
    state.charts.push(chart);
  }

  function heatColour(share) {
    const hue = 120 * Math.max(0, Math.min(1, share));  // red (low) to green (high)
    return 'hsl(' + hue + ', 60%, 55%)';
  }

  function showHeat() {
    if (data.keys.length !== 2) return;
    const [across, down] = data.keys;
    const columns = distinct(data.variants.map((v) => v.values[across]));
    const lines = distinct(data.variants.map((v) => v.values[down]));
    const select = document.getElementById('heat-figure');
    for (const figure of data.figures) select.appendChild(element('option', { value: figure }, figure));
    select.value = data.figures.includes(kPassRate) ? kPassRate : data.figures[0];
    const canvas = document.getElementById('heat-canvas');
    const left = 90;
    const top = 30;
    const width = (canvas.width - left) / columns.length;
    const height = (canvas.height - top) / lines.length;
    const at = (value, list) => list.indexOf(value);
    const draw = () => {
      const figure = select.value;
      const cells = lines.map(() => columns.map(() => null));
      for (const variant of data.variants) {
        const f = variant.figures[figure];
        cells[at(variant.values[down], lines)][at(variant.values[across], columns)] = f ? f.mean : null;
      }
      const means = cells.flat().filter((c) => c !== null).map(Number);
      const low = Math.min(...means);
      const high = Math.max(...means);
      const c = canvas.getContext('2d');
      c.clearRect(0, 0, canvas.width, canvas.height);
      c.font = '12px sans-serif';
      c.textAlign = 'center';
      c.textBaseline = 'middle';
      c.fillStyle = '#222';
      c.fillText(across + ' \u2192', left + (canvas.width - left) / 2, 10);
      c.fillText(down + ' \u2193', left / 2, 10);
      columns.forEach((value, x) => c.fillText(value, left + (x + 0.5) * width, top - 8));
      lines.forEach((value, y) => c.fillText(value, left / 2, top + (y + 0.5) * height));
      lines.forEach((_, y) =>
        columns.forEach((_, x) => {
          const mean = cells[y][x];
          c.fillStyle = mean === null ? '#ddd' : heatColour(high > low ? (Number(mean) - low) / (high - low) : 1);
          c.fillRect(left + x * width + 1, top + y * height + 1, width - 2, height - 2);
          c.fillStyle = '#111';
          c.fillText(mean === null ? '-' : mean, left + (x + 0.5) * width, top + (y + 0.5) * height);
        }),
      );
      state.heat = { figure, across, down, columns, lines, cells };
      writeState();
    };
    select.addEventListener('change', draw);
    canvas.addEventListener('click', (event) => {
      const box = canvas.getBoundingClientRect();
      const x = Math.floor(((event.clientX - box.left) * (canvas.width / box.width) - left) / width);
      const y = Math.floor(((event.clientY - box.top) * (canvas.height / box.height) - top) / height);
      const variant = data.variants.find(
        (v) => v.values[across] === columns[x] && v.values[down] === lines[y],
      );
      if (variant) choose(variant);
    });
    document.getElementById('heat').hidden = false;
    draw();
  }

  function writeState() {
    state.requests = performance.getEntriesByType('resource').map((r) => r.name);
    document.getElementById('page-state').textContent = JSON.stringify(state);
  }

  try {
    document.getElementById('summary').textContent =
      data.variants.length + ' variants, ' + data.runs + ' runs' + (data.seeds ? ', seeds ' + data.seeds : '') +
      '; each figure: mean, and min..max over the seeds' +
      (data.goals.length ? '; goals: ' + data.goals.map((g) => g.text).join(', ') : '');
    showVariants();
    showHeat();
    for (const key of data.keys) for (const figure of data.figures) showChart(key, figure);
  } catch (error) {
    state.errors.push(String(error && error.stack ? error.stack : error));
    const shown = document.getElementById('errors');
    shown.textContent = String(error);
    shown.hidden = false;
  }
  state.ready = true;
  writeState();
})();
