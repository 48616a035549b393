  // ---- target labels --------------------------------------------------------------------------
  // A label is the target's name and health over a health bar, one box. Boxes are placed one by
  // one: beside the target on the first side that covers no placed label, no explosion's disc and
  // no target box; failing that, farther out on rings, then at the nearest free place of the view,
  // with a leader line back to the target.
  const kLabelFont = '11px system-ui, sans-serif';
  const kLabelGap = 3;
  const kBarHeight = 4;
  const kLabelHeight = 13 + kBarHeight;

  const boxesIntersect = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

  function sideCandidates(r, w, h) {
    const g = kLabelGap;
    return [
      { x: r.left, y: r.top - h - g }, { x: r.left, y: r.top + r.height + g },
      { x: r.left + r.width + g, y: r.top }, { x: r.left - w - g, y: r.top },
      { x: r.left + r.width + g, y: r.top + r.height - h }, { x: r.left - w - g, y: r.top + r.height - h },
    ];
  }

  function ringCandidates(r, w, h) {
    const out = [];
    const cx = r.left + r.width / 2;
    const cy = r.top + r.height / 2;
    for (let ring = 1; ring <= 10; ++ring) {
      const d = ring * (h + kLabelGap) + Math.max(r.width, r.height) / 2;
      for (let a = 0; a < 16; ++a) {
        const t = (a / 16) * 2 * Math.PI - Math.PI / 2;
        out.push({ x: cx + Math.cos(t) * d - w / 2, y: cy + Math.sin(t) * d - h / 2, leader: true });
      }
    }
    return out;
  }

  // Every place of the view on a grid of kGridStep pixels, the free one nearest the anchor; null
  // when none is free. For crowded frames where no ring around the anchor has room.
  const kGridStep = 3;
  const kMostSearched = 8;  // labels of a view that may search it all; past that a crowd is unreadable anyway
  function nearestFree(r, w, h, within, free) {
    const cx = r.left + r.width / 2;
    const cy = r.top + r.height / 2;
    let best = null;
    let bestD = Infinity;
    for (let y = Math.ceil(within.y); y + h <= within.y + within.h; y += kGridStep) {
      for (let x = Math.ceil(within.x); x + w <= within.x + within.w; x += kGridStep) {
        const d = Math.hypot(x + w / 2 - cx, y + h / 2 - cy);
        if (d >= bestD) continue;
        const b = { x, y, w, h, leader: true };
        if (free(b)) { best = b; bestD = d; }
      }
    }
    return best;
  }

  // The part of the canvas within the room, where labels go when they fit; the canvas without one.
  function labelArea(area) {
    const canvas = { x: 0, y: 0, w: area.w, h: area.h };
    const r = area.room;
    if (!r) return canvas;
    const x = Math.max(0, r.x), y = Math.max(0, r.y);
    const within = { x, y, w: Math.min(area.w, r.x + r.w) - x, h: Math.min(area.h, r.y + r.h) - y };
    return within.w > 0 && within.h > 0 ? within : canvas;
  }
  const within = (b, a) => b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h;

  // items: { rect (the target on screen), text, share (health as a share, for the bar) };
  // obstacles: boxes to keep clear; area: { w, h } of the canvas and the room's rect on it, room,
  // or none. Labels stay inside the room where it has space, else inside the canvas. Returns one
  // box per item.
  function placeLabels(g, items, obstacles, area) {
    g.font = kLabelFont;
    const placed = [];
    let searched = 0;
    const roomArea = labelArea(area);
    const inRoom = (b) => within(b, roomArea);
    const inside = (b) => b.x >= 0 && b.y >= 0 && b.x + b.w <= area.w && b.y + b.h <= area.h;
    for (const item of items) {
      const w = Math.ceil(Math.max(g.measureText(item.text).width, 24)) + 2;
      const h = kLabelHeight;
      const others = obstacles.filter((o) => o.owner !== item.owner);
      const candidates = [...sideCandidates(item.rect, w, h), ...ringCandidates(item.rect, w, h)]
        .map((c) => ({ ...c, w, h }));
      const freeOfLabels = (b) => !placed.some((p) => boxesIntersect(p, b));
      const free = (b) => freeOfLabels(b) && !others.some((o) => boxesIntersect(o, b));
      let box = candidates.find((b) => inRoom(b) && free(b)) ||
        (searched++ < kMostSearched ? nearestFree(item.rect, w, h, roomArea, free) : null) ||
        candidates.find((b) => inside(b) && free(b)) ||
        candidates.find((b) => inRoom(b) && freeOfLabels(b)) ||
        candidates.find((b) => inside(b) && freeOfLabels(b)) || candidates.find(freeOfLabels);
      if (!box) {  // every ring taken: below everything placed
        const bottom = Math.max(0, ...placed.map((p) => p.y + p.h));
        box = { x: item.rect.left, y: bottom + kLabelGap, w, h, leader: true };
      }
      placed.push({ ...box, item });
    }
    return placed;
  }

  function drawLabelBoxes(g, boxes) {
    g.font = kLabelFont;
    g.textBaseline = 'top';
    for (const b of boxes) {
      const { item } = b;
      if (b.leader) {
        g.strokeStyle = 'rgba(220,220,230,0.6)';
        g.lineWidth = 1;
        g.beginPath();
        g.moveTo(b.x + b.w / 2, b.y + b.h / 2 < item.rect.top ? b.y + b.h : b.y);
        g.lineTo(Math.min(Math.max(b.x + b.w / 2, item.rect.left), item.rect.left + item.rect.width),
          Math.min(Math.max(b.y + b.h / 2, item.rect.top), item.rect.top + item.rect.height));
        g.stroke();
      }
      g.fillStyle = 'rgba(13,13,20,0.7)';
      g.fillRect(b.x, b.y, b.w, b.h);
      g.fillStyle = item.alive ? '#f0f0f0' : '#909090';
      g.fillText(item.text, b.x + 1, b.y + 1);
      const barY = b.y + b.h - kBarHeight;
      g.fillStyle = '#3a3a48';
      g.fillRect(b.x + 1, barY, b.w - 2, kBarHeight - 1);
      g.fillStyle = item.alive ? item.color : '#606060';
      g.fillRect(b.x + 1, barY, (b.w - 2) * Math.max(0, Math.min(1, item.share)), kBarHeight - 1);
    }
    g.textBaseline = 'alphabetic';
  }

  // The discs of a frame's explosions as boxes to keep labels off.
  function discBoxes(view, run, k) {
    if (k < 0) return [];
    return run.explosions[k].map((e) => {
      const [x, y] = view.px(e.point);
      const r = blastRadius(e, run.explosions[k].length) + 1;
      return { x: x - r, y: y - r, w: 2 * r, h: 2 * r, disc: true };
    });
  }

  function labelItems(run, k, rectOf) {
    const items = [];
    scene.targets.forEach((t, i) => {
      const rect = rectOf(t);
      if (!rect) return;
      const health = healthAt(run, k, i);
      items.push({
        owner: i, rect, alive: health > 0, color: kTargetColors[i % kTargetColors.length],
        share: t.health > 0 ? health / t.health : 0,
        text: `${t.name} ${health}${health > 0 ? '' : ' (destroyed)'}`,
      });
    });
    return items;
  }

  // Every frame's labels in every view laid out again, and each pair of boxes that overlaps (labels
  // with labels, labels with the frame's discs) named: the page's own check of its layout.
  function checkLabels() {
    const result = { layouts: 0, boxes: 0, overlaps: [], outside_room: [] };
    for (let i = 0; i < timeline.length; ++i) {
      for (const panel of panels) {
        const k = frameIndex(panel.run, i);
        for (const entry of panel.views) {
          const { boxes, discs, room: roomOn } = entry.layout(k);
          ++result.layouts;
          result.boxes += boxes.length;
          for (const b of boxes) {
            if (roomOn && !within(b, roomOn) && result.outside_room.length < 20) {
              result.outside_room.push({ frame: timeline[i], view: entry.name, label: b.item.text });
            }
          }
          boxes.forEach((a, m) => {
            for (const b of [...boxes.slice(m + 1), ...discs]) {
              if (boxesIntersect(a, b) && result.overlaps.length < 20) {
                result.overlaps.push({ frame: timeline[i], view: entry.name, a: a.item.text, b: b.item ? b.item.text : 'disc' });
              }
            }
          });
        }
      }
    }
    return result;
  }
