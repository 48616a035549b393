  // ---- views ----------------------------------------------------------------------------------
  function sceneBounds() {
    const lo = [Infinity, Infinity, Infinity];
    const hi = [-Infinity, -Infinity, -Infinity];
    const add = (p) => {
      for (let a = 0; a < 3; ++a) {
        if (!Number.isFinite(p[a])) continue;
        lo[a] = Math.min(lo[a], p[a]);
        hi[a] = Math.max(hi[a], p[a]);
      }
    };
    for (const g of scene.geometry) {
      if (g.type === 'box') { add(g.min); add(g.max); }
      if (g.type === 'quad') g.corners.forEach(add);
    }
    for (const t of scene.targets) {
      add(t.position.map((v, a) => v + t.min[a]));
      add(t.position.map((v, a) => v + t.max[a]));
    }
    for (const s of scene.shooters) add(s.position);
    if (!(lo[0] <= hi[0])) {  // nothing placed: fit the beams
      for (const run of runs) {
        for (const path of run.paths.values()) {
          for (let i = 0; i < path.p.length; i += 3) add(path.p.slice(i, i + 3));
        }
      }
    }
    for (let a = 0; a < 3; ++a) {
      if (!(lo[a] <= hi[a])) { lo[a] = -1; hi[a] = 1; }
      const pad = Math.max(0.5, (hi[a] - lo[a]) * 0.05);
      lo[a] -= pad;
      hi[a] += pad;
    }
    return { lo, hi };
  }

  const bounds = sceneBounds();

  // The room: what the boxes and quads of the geometry enclose, where the views keep labels;
  // null for a scene with none.
  function roomBox() {
    const lo = [Infinity, Infinity, Infinity];
    const hi = [-Infinity, -Infinity, -Infinity];
    const add = (p) => p.forEach((v, a) => { lo[a] = Math.min(lo[a], v); hi[a] = Math.max(hi[a], v); });
    for (const g of scene.geometry) {
      if (g.type === 'box') { add(g.min); add(g.max); }
      if (g.type === 'quad') g.corners.forEach(add);
    }
    return lo.every((v, a) => v < hi[a] && Number.isFinite(v) && Number.isFinite(hi[a]))
      ? { position: [0, 0, 0], min: lo, max: hi } : null;
  }
  const room = roomBox();
  const kViews = [
    { name: 'top', u: 0, v: 2, label: 'top view: x across, z up' },
    { name: 'side', u: 0, v: 1, label: 'side view: x across, y up' },  // the picture's axes
  ];

  function makeView(def, width) {
    const spanU = bounds.hi[def.u] - bounds.lo[def.u];
    const spanV = bounds.hi[def.v] - bounds.lo[def.v];
    const height = Math.round(Math.min(560, Math.max(150, width * spanV / spanU)));
    const s = Math.min(width / spanU, height / spanV);
    const midU = (bounds.lo[def.u] + bounds.hi[def.u]) / 2;
    const midV = (bounds.lo[def.v] + bounds.hi[def.v]) / 2;
    return {
      def, width, height, s,
      px: (p) => [width / 2 + (p[def.u] - midU) * s, height / 2 - (p[def.v] - midV) * s],
    };
  }

  function colorOf(argb, alphaScale) {
    const a = ((argb >>> 24) & 255) / 255;
    return `rgba(${(argb >>> 16) & 255},${(argb >>> 8) & 255},${argb & 255},${a * alphaScale})`;
  }

  function drawGeometry(g, view) {
    const { u, v } = view.def;
    for (const shape of scene.geometry) {
      g.strokeStyle = (shape.surface_flags & 4) !== 0 ? kAbsorb : kReflect;
      g.lineWidth = 1.5;
      if (shape.type === 'box') {
        const [x0, y0] = view.px(shape.min);
        const [x1, y1] = view.px(shape.max);
        g.fillStyle = 'rgba(51,51,64,0.6)';
        g.fillRect(Math.min(x0, x1), Math.min(y0, y1), Math.abs(x1 - x0), Math.abs(y1 - y0));
        g.strokeRect(Math.min(x0, x1), Math.min(y0, y1), Math.abs(x1 - x0), Math.abs(y1 - y0));
      } else if (shape.type === 'quad') {
        g.lineWidth = 2;
        g.beginPath();
        shape.corners.forEach((c, i) => (i ? g.lineTo(...view.px(c)) : g.moveTo(...view.px(c))));
        g.closePath();
        g.stroke();
      } else {
        const n = shape.normal;
        const length = Math.hypot(n[0], n[1], n[2]);
        const w = 3 - u - v;
        if (!(length > 0) || Math.abs(n[w] / length) > 0.01) continue;  // not seen edge-on here
        const d = shape.offset / length;
        const point = [0, 0, 0];
        const along = [0, 0, 0];
        point[u] = (n[u] / length) * d;
        point[v] = (n[v] / length) * d;
        const reach = 4 * Math.max(...bounds.hi.map((h, a) => h - bounds.lo[a]));
        along[u] = -n[v] / length * reach;
        along[v] = n[u] / length * reach;
        g.beginPath();
        g.moveTo(...view.px(point.map((c, a) => c - along[a])));
        g.lineTo(...view.px(point.map((c, a) => c + along[a])));
        g.stroke();
      }
    }
  }

  // The room on a view's canvas, as rectOf gives a target's; null for none.
  function roomRect(rectOf) {
    const r = room ? rectOf(room) : null;
    return r ? { x: r.left, y: r.top, w: r.width, h: r.height } : null;
  }

  function targetRect(view, t) {
    const [x0, y0] = view.px(t.position.map((c, a) => c + t.min[a]));
    const [x1, y1] = view.px(t.position.map((c, a) => c + t.max[a]));
    return { left: Math.min(x0, x1), top: Math.min(y0, y1), width: Math.abs(x1 - x0), height: Math.abs(y1 - y0) };
  }

  // Target boxes under the beams; their names, health and the shooters over them.
  function drawTargets(g, view, run, k) {
    scene.targets.forEach((t, i) => {
      const r = targetRect(view, t);
      g.fillStyle = t.reflective ? 'rgba(102,204,230,0.5)' : 'rgba(230,153,51,0.5)';
      if (!(healthAt(run, k, i) > 0)) g.fillStyle = 'rgba(90,90,90,0.5)';
      g.fillRect(r.left, r.top, r.width, r.height);
    });
  }

  function drawShooters(g, view) {
    g.font = kLabelFont;
    g.strokeStyle = '#ffffff';
    g.lineWidth = 1.5;
    for (const sh of scene.shooters) {
      const [x, y] = view.px(sh.position);
      if (!Number.isFinite(x)) continue;
      g.beginPath();
      g.arc(x, y, 4, 0, 2 * Math.PI);
      g.stroke();
      g.fillStyle = '#ffffff';
      g.fillText(sh.name, x + 6, y + 4);
    }
  }

  function pathPoint(path, j) {
    return [path.p[3 * j], path.p[3 * j + 1], path.p[3 * j + 2]];
  }

  // The trails: of the frame's live beams over the last frames kept, or with "all" the path of
  // every beam made up to the frame, dead or alive. A highlighted family is drawn bright, the rest
  // faint. Returns the number of paths drawn.
  function drawTrails(g, view, run, k, drawn) {
    const keep = trailFrames < 0 ? Infinity : Math.ceil(trailFrames / run.stride);
    if (!(keep > 0)) return 0;
    const frame = run.frames[k];
    const ids = [];
    if (trailFrames < 0) {
      for (const [id, path] of run.paths) if (path.k[0] <= k) ids.push(id);
    } else {
      for (let i = 0; i < frame.b.length; i += 4) ids.push(frame.b[i]);
    }
    const family = highlight && highlight.run === run.index ? highlight.family : null;
    const faint = Math.max(0.04, 0.35 * Math.min(1, 300 / ids.length));  // a storm's thousands stay readable
    const trailShade = Math.max(0.1, Math.min(1, 300 / ids.length));  // of a shot's color, as the picture draws it
    trailStyles.clear();
    let count = 0;
    g.lineWidth = 1;
    for (const id of ids) {
      const path = run.paths.get(id);
      const j = lowerBound(path.k, k);
      const j0 = Math.max(0, j - keep);
      if (j < 0) continue;
      const lit = family && family.has(id);
      const shot = shotColor(shotOf(run, id));
      const color = drawn.has(id) ? drawn.get(id) : (lastColors(run).get(id) || 0xffc0c0c0);
      g.strokeStyle = lit ? 'rgba(255,255,255,0.95)'
        : shot ? css(shot, (family ? 0.35 : 1) * trailShade) : colorOf(color, (family ? 0.35 : 1) * faint);
      if (!lit) trailStyles.set(id, g.strokeStyle);
      g.lineWidth = lit ? 2 : 1;
      ++count;
      if (j === j0) {  // one point so far
        const [x, y] = view.px(pathPoint(path, j));
        g.fillStyle = g.strokeStyle;
        g.fillRect(x - 1, y - 1, 2, 2);
        continue;
      }
      g.beginPath();
      for (let m = j0; m <= j; ++m) {
        const [x, y] = view.px(pathPoint(path, m));
        if (m === j0) g.moveTo(x, y); else g.lineTo(x, y);
      }
      g.stroke();
    }
    return count;
  }

  // The color each beam was last drawn in, so a dead beam's trail keeps it; made on first use.
  function lastColors(run) {
    if (!run.lastColors) {
      run.lastColors = new Map();
      for (const f of run.frames) {
        for (let i = 0; i < f.d.length; i += 9) run.lastColors.set(f.d[i], f.d[i + 8]);
      }
    }
    return run.lastColors;
  }
  let highlight = null;  // { run, family: Set of beam ids }
  const trailStyles = new Map();  // beam id -> the style its trail was last drawn in, for the page's state

  function drawBeams(g, view, run, k) {
    if (k < 0) return 0;
    const frame = run.frames[k];
    const drawn = new Map();  // id -> color of its beam draw
    for (let i = 0; i < frame.d.length; i += 9) drawn.set(frame.d[i], frame.d[i + 8]);
    g.lineCap = 'round';
    const trails = drawTrails(g, view, run, k, drawn);
    const d = frame.d;
    for (let i = 0; i < d.length; i += 9) {
      const start = view.px([coord(d[i + 1]), coord(d[i + 2]), coord(d[i + 3])]);
      const end = view.px([coord(d[i + 4]), coord(d[i + 5]), coord(d[i + 6])]);
      g.strokeStyle = colorOf(d[i + 8], 1);
      g.lineWidth = Math.max(2, coord(d[i + 7]) * view.s);
      g.beginPath();
      g.moveTo(...start);
      g.lineTo(...end);
      g.stroke();
    }
    g.fillStyle = 'rgba(255,255,255,0.6)';  // beams not drawn this frame (too young to show)
    for (let i = 0; i < frame.b.length; i += 4) {
      if (drawn.has(frame.b[i])) continue;
      const [x, y] = view.px([coord(frame.b[i + 1]), coord(frame.b[i + 2]), coord(frame.b[i + 3])]);
      g.fillRect(x - 1.5, y - 1.5, 3, 3);
    }
    g.strokeStyle = 'rgba(255,255,255,0.8)';  // beams split off in this frame
    g.lineWidth = 1;
    for (let i = 0; i < frame.n.length; i += 2) {
      const path = run.paths.get(frame.n[i]);
      if (frame.n[i + 1] === 0 || !path || path.k[0] !== k) continue;
      const [x, y] = view.px(pathPoint(path, 0));
      g.beginPath();
      g.arc(x, y, 5, 0, 2 * Math.PI);
      g.stroke();
    }
    return trails;
  }

  // The beam drawn nearest the point (within a few pixels), or 0.
  function beamAt(view, run, k, x, y) {
    if (k < 0) return 0;
    const frame = run.frames[k];
    let best = 0;
    let bestD = 6;
    const near = (id, p) => {
      const d = Math.hypot(p[0] - x, p[1] - y);
      if (d < bestD) { best = id; bestD = d; }
    };
    const d = frame.d;
    for (let i = 0; i < d.length; i += 9) {
      const a = view.px([coord(d[i + 1]), coord(d[i + 2]), coord(d[i + 3])]);
      const b = view.px([coord(d[i + 4]), coord(d[i + 5]), coord(d[i + 6])]);
      const ab = [b[0] - a[0], b[1] - a[1]];
      const t = Math.max(0, Math.min(1, ((x - a[0]) * ab[0] + (y - a[1]) * ab[1]) / (dot(ab.concat(0), ab.concat(0)) || 1)));
      near(d[i], [a[0] + ab[0] * t, a[1] + ab[1] * t]);
    }
    for (let i = 0; i < frame.b.length; i += 4) {
      near(frame.b[i], view.px([coord(frame.b[i + 1]), coord(frame.b[i + 2]), coord(frame.b[i + 3])]));
    }
    return best;
  }

  // A frame of more explosions than this draws each as a small disc, so they stay apart and leave
  // room for the labels.
  const kCrowdedFrame = 24;
  const blastRadius = (e, count) => (count > kCrowdedFrame ? 2.5 : 3 + 1.5 * Math.log2(1 + Math.max(0, e.damage)));

  function drawExplosions(g, view, run, k, hits) {
    g.fillStyle = 'rgba(255,140,40,0.35)';
    for (let m = 0; m < k; ++m) {
      for (const e of run.explosions[m]) {
        const [x, y] = view.px(e.point);
        g.fillRect(x - 1.5, y - 1.5, 3, 3);
        hits.push({ x, y, r: 2, e });
      }
    }
    if (k < 0) return;
    g.fillStyle = 'rgba(255,160,40,0.75)';
    g.strokeStyle = '#ffd080';
    g.lineWidth = 1;
    for (const e of run.explosions[k]) {
      const [x, y] = view.px(e.point);
      const r = blastRadius(e, run.explosions[k].length);
      g.beginPath();
      g.arc(x, y, r, 0, 2 * Math.PI);
      g.fill();
      g.stroke();
      hits.push({ x, y, r, e, now: true });
    }
  }

