  // ---- timeline -------------------------------------------------------------------------------
  let timer = null;

  function setIndex(i) {
    current = Math.max(0, Math.min(timeline.length - 1, i));
    $('slider').value = String(current);
    const frame = timeline.length ? timeline[current] : null;
    $('frame-label').textContent = frame === null ? '-' : String(frame);
    $('time-label').textContent = frame === null ? '-' : frameSeconds(frame).toFixed(3);
    drawPanels();
    drawPlots();
    state.frame = frame;
    state.time_label = $('time-label').textContent;
    state.live_beams = runs.map((run) => {
      const k = frameIndex(run, current);
      if (k < 0) return [];
      const b = run.frames[k].b;
      const ids = [];
      for (let m = 0; m < b.length; m += 4) ids.push(b[m]);
      return ids;
    });
    state.trail_styles = Object.fromEntries(trailStyles);  // the last map view drawn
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
  function jumpToFrame(frame) {
    stop();
    setIndex(indexOfFrame(frame));
  }

  // A mark under the slider at each kill; a click shows that frame.
  function buildKillMarks() {
    const strip = $('kill-marks');
    const last = Math.max(1, timeline.length - 1);
    state.kill_marks = [];
    for (const run of runs) {
      for (const kill of run.kills) {
        const mark = document.createElement('button');
        mark.type = 'button';
        mark.className = 'kill-mark';
        mark.style.left = `calc(8px + (100% - 16px) * ${indexOfFrame(kill.frame) / last})`;
        mark.style.background = kTargetColors[kill.target % kTargetColors.length];
        mark.title = `${runs.length > 1 ? run.label + ': ' : ''}${kill.name} destroyed in frame ${kill.frame} (${kill.time.toFixed(3)} s)`;
        mark.dataset.frame = String(kill.frame);
        mark.addEventListener('click', () => jumpToFrame(kill.frame));
        strip.append(mark);
        state.kill_marks.push({ name: kill.name, frame: kill.frame, index: indexOfFrame(kill.frame) });
      }
    }
  }

  // #frame=N shows frame N; trail=T sets the trails (-1: all); family=ID lights that beam's
  // family; check=labels lays out every frame's labels and names what overlaps; legend shows the
  // health plot's hover legend at the frame.
  // probe=F:X:Y:Z;... moves the slider to frame F and reads the top view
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

  // The live page hands the page a new run's data (the same scene, as many runs): the page shows
  // it from the frame shown, with the plots kept and the trail choice as it was. False, with the
  // page unchanged, when it must be loaded anew instead.
  function replaceRuns(next) {
    const placed = scene.geometry.length + scene.targets.length + scene.shooters.length > 0;  // else bounds fit beams
    if (!placed || !next || !Array.isArray(next.runs) || next.runs.length !== runs.length ||
        next.scale !== scale || JSON.stringify(next.scene) !== JSON.stringify(scene)) return false;
    const frame = timeline.length ? timeline[current] : null;
    stop();
    runs.splice(0, runs.length, ...next.runs.map(prepareRun));
    timeline.splice(0, timeline.length, ...new Set(runs.flatMap((r) => r.numbers)));
    timeline.sort((a, b) => a - b);
    stride = Math.max(1, ...runs.map((r) => r.stride));
    highlight = null;
    panels.length = 0;
    for (const id of ['views', 'targets', 'runs-legend', 'summary', 'goals', 'shots', 'params', 'warnings', 'kill-marks'])
      $(id).replaceChildren();
    for (const id of ['goals-box', 'shots-box', 'thinned']) $(id).hidden = true;
    $('frames-info').replaceChildren('frames run ', $('frames-run'));
    buildHeader();
    buildViews();
    buildLegends();
    buildTables();
    buildKillMarks();
    buildPlots();
    $('slider').max = String(Math.max(0, timeline.length - 1));
    setIndex(frame === null ? 0 : indexOfFrame(frame));
    noteShown();
    state.replaced = (state.replaced || 0) + 1;
    writeState();
    return true;
  }

  function noteShown() {
    state.health_spans = healthSpans();
    state.timeline_frames = timeline.length;
    state.stride = stride;
    state.frames_run = $('frames-run').textContent;
    state.targets = Array.from(document.querySelectorAll('#targets .name'), (e) => e.textContent);
    state.shot_rows = $('shots').rows.length;
    state.summary_shots = Array.from(document.querySelectorAll('#summary table.summary-shots'),
      (t) => Array.from(t.rows, (r) => Array.from(r.cells, (c) => c.textContent)));
  }

  buildHeader();
  buildViews();
  buildLegends();
  buildTables();
  bindControls();
  buildKillMarks();
  buildPlots();
  const params = new URLSearchParams(location.hash.slice(1));
  runProbes(params);
  if (params.get('trail') !== null) {
    $('trail').value = params.get('trail');
    trailFrames = Number(params.get('trail'));
  }
  if (params.has('family') && runs.length) {  // as a click on that beam of the first run does
    const id = Number(params.get('family'));
    highlight = { run: 0, id, family: familyOf(runs[0], id) };
  }
  setIndex(params.has('frame') ? indexOfFrame(Number(params.get('frame'))) : 0);
  if (params.get('check') === 'labels') state.label_check = checkLabels();
  if (params.has('legend') && healthPlot) {  // as a hover at the current frame shows it
    healthPlot.graph.setSelection(current);
    state.legend = document.querySelector('#health-plot .dygraph-legend').textContent;
  }
  noteShown();
  state.requests = performance.getEntriesByType('resource').map((r) => r.name);
  state.load_ms = Math.round(performance.now());
  state.ready = true;
  window.reportReplaceRuns = replaceRuns;
  document.body.dataset.ready = '1';
  writeState();
})();
