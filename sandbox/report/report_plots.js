  // ---- plots (dygraphs) -----------------------------------------------------------------------
  // Health is drawn as a share of each target's start health, so a crate of 100 reads as well as
  // a mirror of 1000; below kHealthFloor the line rests on the floor and the hover gives the true
  // value (the damage after a kill can go on for thousands).
  const kHealthFloor = -0.25;
  const kCapColor = '#ff4040';
  const plots = [];  // { graph, overlay, kills, markers }
  const kPlotWidth = 560;
  const kPlotHeight = 220;

  const seconds = frameSeconds;

  // One row per timeline frame: [time, value per series]; a run without the frame gives null.
  function rowsOf(series) {
    return timeline.map((frame) => [seconds(frame), ...series.map((s) => {
      const v = s.values.get(frame);
      return v === undefined ? null : s.shown(v);
    })]);
  }

  function runName(run, what) {
    return runs.length > 1 ? `${run.label}: ${what}` : what;
  }

  function healthSeriesList() {
    const list = [];
    for (const run of runs) {
      scene.targets.forEach((t, i) => {
        const start = t.health > 0 ? t.health : 1;
        list.push({
          run, target: i, name: runName(run, t.name), color: kTargetColors[i % kTargetColors.length],
          dash: kRunDash[run.index % 2], start,
          values: new Map(run.frames.map((f) => [f.f, f.h[i]])),
          shown: (v) => Math.max(kHealthFloor, v / start),
        });
      });
    }
    return list;
  }

  function liveSeriesList() {
    return runs.map((run) => ({
      run, name: runName(run, 'live beams'), color: '#ff9050', dash: kRunDash[run.index % 2],
      values: new Map(run.frames.map((f) => [f.f, f.b.length / 4])), shown: (v) => v,
    }));
  }

  function xAxis() {
    return { axisLabelFormatter: (x) => `${Number(x.toFixed(2))} s` };
  }

  // The hover legend built as text: dygraphs would write series names (the scene's target names)
  // into the page as HTML.
  function legendOf(series) {
    return (data) => {
      const out = document.createDocumentFragment();
      if (data.x === undefined || data.x === null) return out;
      const frame = frameAtSeconds(data.x);
      const head = document.createElement('div');
      head.textContent = `${data.x.toFixed(3)} s, frame ${frame}`;
      out.append(head);
      data.series.forEach((entry, i) => {
        const s = series[i];
        const v = s ? s.values.get(frame) : undefined;
        if (!s || v === undefined || !entry.isVisible) return;
        const row = document.createElement('div');
        const swatch = document.createElement('span');
        swatch.className = 'swatch';
        swatch.style.background = s.color;
        row.append(swatch, document.createTextNode(`${s.name}: ${s.start ? `${v} of ${s.start}` : v}`));
        out.append(row);
      });
      return out;
    };
  }

  function seriesOptionsOf(series) {
    const seriesOptions = {};
    for (const s of series) seriesOptions[s.name] = { strokePattern: s.dash.length ? s.dash : null };
    return {
      labels: ['time', ...series.map((s) => s.name)], colors: series.map((s) => s.color),
      series: seriesOptions, legendFormatter: legendOf(series),
    };
  }

  // The zero line, the kills and the cursor are drawn over the series on a canvas of our own, so
  // moving the cursor redraws no series.
  function makePlot(holder, series, options, kills) {
    const shown = plots.find((p) => p.holder === holder);
    if (shown) {  // a new run's data: the plot kept, its rows and names replaced
      Object.assign(shown, { kills, lines: options.lines || [] });
      shown.graph.updateOptions({ file: rowsOf(series), ...seriesOptionsOf(series), valueRange: options.valueRange });
      return shown;
    }
    const div = document.createElement('div');
    div.className = 'plot';
    holder.append(div);
    const plot = { holder, graph: null, overlay: null, kills, zero: options.zero, lines: options.lines || [], markers: [] };
    plot.graph = new Dygraph(div, rowsOf(series), {
      ...seriesOptionsOf(series),
      width: kPlotWidth, height: kPlotHeight,
      connectSeparatedPoints: true,
      strokeWidth: 1.5,
      legend: 'follow',
      axisLineColor: '#666', gridLineColor: '#2a2a38',
      axes: { x: xAxis(), y: options.y },
      valueRange: options.valueRange,
      drawCallback: () => drawOverlay(plot),
      clickCallback: (ev, x) => jumpToFrame(frameAtSeconds(x)),
    });
    plot.overlay = document.createElement('canvas');
    plot.overlay.className = 'plot-overlay';
    plot.overlay.width = kPlotWidth;
    plot.overlay.height = kPlotHeight;
    div.append(plot.overlay);
    div.addEventListener('dblclick', () => plot.graph.resetZoom());
    plots.push(plot);
    drawOverlay(plot);
    return plot;
  }

  function drawOverlay(plot) {
    if (!plot.overlay || !plot.graph) return;
    const { graph, overlay } = plot;
    const area = graph.getArea();
    const g = overlay.getContext('2d');
    g.clearRect(0, 0, overlay.width, overlay.height);
    g.save();
    g.beginPath();
    g.rect(area.x, area.y, area.w, area.h);
    g.clip();
    const across = (y, color, dash) => {
      const py = graph.toDomYCoord(y);
      g.strokeStyle = color;
      g.setLineDash(dash);
      g.beginPath();
      g.moveTo(area.x, py);
      g.lineTo(area.x + area.w, py);
      g.stroke();
      g.setLineDash([]);
    };
    g.lineWidth = 1;
    if (plot.zero) across(0, '#b0b0c0', [3, 3]);
    for (const line of plot.lines) across(line.value, line.color, [6, 3]);
    plot.markers = [];
    for (const kill of plot.kills) {
      const x = graph.toDomXCoord(seconds(kill.frame));
      g.strokeStyle = kill.color;
      g.beginPath();
      g.moveTo(x, area.y);
      g.lineTo(x, area.y + area.h);
      g.stroke();
      g.fillStyle = kill.color;
      g.beginPath();
      g.moveTo(x - 5, area.y);
      g.lineTo(x + 5, area.y);
      g.lineTo(x, area.y + 8);
      g.fill();
      plot.markers.push({ frame: kill.frame, x });
    }
    if (timeline.length) {
      const x = graph.toDomXCoord(seconds(timeline[current]));
      g.strokeStyle = '#ffffff';
      g.beginPath();
      g.moveTo(x, area.y);
      g.lineTo(x, area.y + area.h);
      g.stroke();
    }
    g.restore();
  }

  let healthPlot = null;
  let livePlot = null;
  function buildPlots() {
    const health = healthSeriesList();
    const kills = runs.flatMap((run) => run.kills.map((k) => ({ ...k, color: kTargetColors[k.target % kTargetColors.length] })));
    healthPlot = makePlot($('health-plot'), health, {
      y: {
        axisLabelFormatter: (y) => `${Math.round(y * 100)}%`,
      },
      valueRange: [kHealthFloor, 1.08], zero: true,
    }, kills);

    const live = liveSeriesList();
    const peak = Math.max(1, ...live.flatMap((s) => [...s.values.values()]));
    const cap = scene.entity_cap;
    const capShown = cap !== undefined && cap <= peak * 4;  // else it would flatten the beams
    livePlot = makePlot($('live-plot'), live, {
      y: { axisLabelFormatter: (y) => String(Math.round(y)) },
      valueRange: [0, (capShown ? Math.max(peak, cap) : peak) * 1.1],
      lines: capShown ? [{ value: cap, color: kCapColor }] : [],
    }, []);
    const capNote = $('cap-note');
    capNote.textContent = cap === undefined ? '' :
      capShown ? `(dashed red: the entity cap, ${cap})` : `(entity cap ${cap}, far above the peak of ${peak})`;
    state.kill_markers = healthPlot.markers.map((m) => m.frame);
  }

  function drawPlots() {
    for (const plot of plots) drawOverlay(plot);
    state.health_end = runs.map((run) => {
      const out = {};
      scene.targets.forEach((t, i) => { out[t.name] = run.frames.length ? run.frames[run.frames.length - 1].h[i] : null; });
      return out;
    });
  }

  // How much of the health plot's height each target's line spans, as a share.
  function healthSpans() {
    if (!healthPlot) return {};
    const area = healthPlot.graph.getArea();
    const out = {};
    for (const s of healthSeriesList()) {
      if (s.run.index !== 0) continue;
      const ys = [...s.values.values()].map((v) => healthPlot.graph.toDomYCoord(s.shown(v)));
      out[s.name] = ys.length ? (Math.max(...ys) - Math.min(...ys)) / area.h : 0;
    }
    return out;
  }
