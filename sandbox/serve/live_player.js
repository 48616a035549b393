
  // ---- the player: the run's report page, fitted to the room the window leaves it ---------------
  // The report lays its page out for the width it is given: at 1200 px a run takes two views a row
  // and A and B one each, at 1448 px three and two. The page is laid out at the width that suits
  // the stage's shape and scaled so its views and plots fill the stage; the rest of the report is
  // below them, reached by scrolling the stage.
  const kTallLayout = 1200;
  const kWideLayout = 1448;
  let layoutWidth = null;  // the width the page in the player was laid out at

  const chosenLayout = () => ($('stage').clientHeight > $('stage').clientWidth ? kTallLayout : kWideLayout);

  function playerDocument() {
    try {
      const doc = $('player').contentDocument;
      return doc && doc.body ? doc : null;
    } catch (e) {
      return null;
    }
  }

  // Scales the player so its views and plots fill the stage.
  function fit() {
    const doc = playerDocument();
    const plots = doc && doc.getElementById('plots');
    if (!plots || layoutWidth === null) return;
    const stage = $('stage');
    const player = $('player');
    const shownHeight = plots.getBoundingClientRect().bottom + doc.defaultView.scrollY + 8;
    const whole = Math.max(doc.body.scrollHeight, shownHeight);
    const scale = Math.max(0.05, Math.min(stage.clientWidth / layoutWidth, stage.clientHeight / shownHeight));
    player.style.width = `${layoutWidth}px`;
    player.style.height = `${whole}px`;
    player.style.transform = `scale(${scale})`;
    $('sizer').style.width = `${Math.floor(layoutWidth * scale)}px`;
    $('sizer').style.height = `${Math.ceil(whole * scale)}px`;
    state.player_scale = Math.round(scale * 1000) / 1000;
    state.layout_width = layoutWidth;
    writeState();
  }

  function playerFrame() {
    const doc = playerDocument();
    const frame = doc ? doc.body.dataset.frame : undefined;
    return frame === undefined || frame === '' ? null : Number(frame);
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
  // plots built again. A page of another shape (a pin or unpin, a layout of another width) is
  // loaded anew.
  async function play(id, since, answered) {
    const mine = ++plays;
    const player = $('player');
    const replace = playerLoaded && layoutWidth === chosenLayout() ? player.contentWindow.reportReplaceRuns : undefined;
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
        fit();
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
    layoutWidth = chosenLayout();
    // Laid out taller than any report, so no scroll bar of its own narrows it while it loads.
    player.style.width = `${layoutWidth}px`;
    player.style.height = '20000px';
    player.onload = () => {
      const doc = playerDocument();
      if (!doc || doc.body.dataset.ready !== '1') return;
      playerLoaded = true;
      fit();
      drawn(id, since, answered, false);
    };
    // A page asked for anew each time (the same run once pinned or unpinned): an address that
    // differed only after "#" would not load again.
    player.src = `/page?id=${id}&shown=${++shownPages}&token=${encodeURIComponent(token)}${frame === null ? '' : `#frame=${frame}`}`;
  }

  // A window of another size: the page scaled anew, or laid out anew when the stage changed shape.
  let resizing = null;
  window.addEventListener('resize', () => {
    clearTimeout(resizing);
    resizing = setTimeout(() => {
      if (!playerLoaded) return;
      if (layoutWidth !== chosenLayout() && state.run_id !== null) load(state.run_id, null, performance.now());
      else fit();
    }, 50);
  });
