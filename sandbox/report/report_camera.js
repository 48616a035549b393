  // ---- camera view ----------------------------------------------------------------------------
  // The scene camera's pinhole view, as the picture's camera view draws it: left-handed, y up,
  // the field of view across the width, a 4:3 frame; what lies behind the near plane is clipped.
  const kNear = 0.05;
  const sub = (a, b) => [a[0] - b[0], a[1] - b[1], a[2] - b[2]];
  const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
  const unit = (a) => {
    const n = Math.hypot(a[0], a[1], a[2]);
    return n > 0 ? a.map((c) => c / n) : [0, 0, 1];
  };

  function makeCamera(width) {
    const cam = scene.camera;
    const height = Math.round(width * 3 / 4);
    const eye = cam.position;
    const forward = unit(cam.direction || [0, 0, 1]);
    const up0 = Math.abs(forward[1]) < 0.99 ? [0, 1, 0] : [0, 0, 1];
    const right = unit(cross(up0, forward));
    const up = cross(forward, right);
    const focal = (width / 2) / Math.tan(((cam.fov || 60) * Math.PI) / 360);
    const toCamera = (p) => {
      const d = sub(p, eye);
      return [dot(d, right), dot(d, up), dot(d, forward)];
    };
    const screen = (c) => [width / 2 + (c[0] / c[2]) * focal, height / 2 - (c[1] / c[2]) * focal];
    const lerp = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);
    return {
      def: { name: 'camera', label: 'camera view: the scene camera, as in the picture' },
      width, height, s: focal / 10, focal, toCamera, screen,
      px: (p) => {
        const c = toCamera(p);
        return c[2] < kNear ? [NaN, NaN] : screen(c);
      },
      // The segment's part in front of the near plane on screen, and its depth; null when none.
      segment: (p0, p1) => {
        let a = toCamera(p0);
        let b = toCamera(p1);
        if (a[2] < kNear && b[2] < kNear) return null;
        if (a[2] < kNear) a = lerp(a, b, (kNear - a[2]) / (b[2] - a[2]));
        if (b[2] < kNear) b = lerp(b, a, (kNear - b[2]) / (a[2] - b[2]));
        return { a: screen(a), b: screen(b), depth: (a[2] + b[2]) / 2 };
      },
    };
  }

  function boxCorners(lo, hi) {
    const out = [];
    for (let m = 0; m < 8; ++m) out.push([m & 1 ? hi[0] : lo[0], m & 2 ? hi[1] : lo[1], m & 4 ? hi[2] : lo[2]]);
    return out;
  }
  const kBoxEdges = [[0, 1], [1, 3], [3, 2], [2, 0], [4, 5], [5, 7], [7, 6], [6, 4], [0, 4], [1, 5], [2, 6], [3, 7]];

  function cameraLine(g, view, p0, p1) {
    const s = view.segment(p0, p1);
    if (!s) return;
    g.beginPath();
    g.moveTo(...s.a);
    g.lineTo(...s.b);
    g.stroke();
  }

  function cameraBox(g, view, lo, hi) {
    const c = boxCorners(lo, hi);
    for (const [a, b] of kBoxEdges) cameraLine(g, view, c[a], c[b]);
  }

  const targetLo = (t) => t.position.map((c, a) => c + t.min[a]);
  const targetHi = (t) => t.position.map((c, a) => c + t.max[a]);

  // The target's box on screen, or null when a corner lies behind the camera.
  function cameraTargetRect(view, t) {
    const points = boxCorners(targetLo(t), targetHi(t)).map((p) => view.px(p));
    if (points.some((p) => !Number.isFinite(p[0]))) return null;
    const xs = points.map((p) => p[0]);
    const ys = points.map((p) => p[1]);
    const left = Math.min(...xs);
    const top = Math.min(...ys);
    return { left, top, width: Math.max(...xs) - left, height: Math.max(...ys) - top };
  }

  function drawCameraView(g, view, run, k) {
    g.lineWidth = 1;
    for (const shape of scene.geometry) {
      g.strokeStyle = (shape.surface_flags & 4) !== 0 ? kAbsorb : kWire;  // as the picture's camera view
      if (shape.type === 'box') cameraBox(g, view, shape.min, shape.max);
      if (shape.type === 'quad') shape.corners.forEach((c, i) => cameraLine(g, view, c, shape.corners[(i + 1) % 4]));
    }
    scene.targets.forEach((t, i) => {
      g.strokeStyle = !(healthAt(run, k, i) > 0) ? 'rgba(120,120,120,0.9)' :
        t.reflective ? 'rgba(102,204,230,0.9)' : 'rgba(230,153,51,0.9)';
      cameraBox(g, view, targetLo(t), targetHi(t));
    });
    if (k < 0) return;
    const d = run.frames[k].d;
    g.lineCap = 'round';
    for (let i = 0; i < d.length; i += 9) {
      const s = view.segment([coord(d[i + 1]), coord(d[i + 2]), coord(d[i + 3])],
        [coord(d[i + 4]), coord(d[i + 5]), coord(d[i + 6])]);
      if (!s) continue;
      g.strokeStyle = colorOf(d[i + 8], 1);
      g.lineWidth = Math.min(64, Math.max(1, (coord(d[i + 7]) * view.focal) / s.depth));
      g.beginPath();
      g.moveTo(...s.a);
      g.lineTo(...s.b);
      g.stroke();
    }
  }
