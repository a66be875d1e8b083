// The Director's camera feeds: each RawImage that shows a cabin camera's render texture draws what
// that camera sees, night-vision style, from the scene stream; a slot with no camera behind it
// shows a "no signal" picture. One WebGL context draws every feed and hands each its picture.
import { CabinView, NightVision, THREE } from "/common/renderer.js";

const MAX_FEED_WIDTH = 720;  // CSS px a feed is drawn at, at most (the page scales it up)

export class Feeds {
  constructor(reader) {
    this.reader = reader;
    this.view = new CabinView(reader);
    this.gl = document.createElement("canvas");
    this.renderer = new THREE.WebGLRenderer({ canvas: this.gl, antialias: false, powerPreference: "high-performance" });
    this.renderer.info.autoReset = false;
    this.renderer.setScissorTest(true);
    this.night = new NightVision();
    this.slots = new Map();    // element -> {canvas, ctx, texture}
    this.frames = [];          // recent display frame intervals, ms
    this.lastFrame = 0;
    this.info = { calls: 0, triangles: 0, feeds: 0 };
    this.watching = null;  // the camera of the biggest feed drawn
  }

  // Makes (or updates) the picture inside a RawImage's element.
  show(el, texture) {
    let slot = this.slots.get(el);
    if (!slot) {
      const canvas = document.createElement("canvas");
      canvas.className = "feed";
      el.prepend(canvas);
      slot = { canvas, ctx: canvas.getContext("2d"), texture, noiseAt: 0 };
      this.slots.set(el, slot);
    }
    slot.texture = texture;
  }

  forget(el) {
    const slot = this.slots.get(el);
    if (slot) { slot.canvas.remove(); this.slots.delete(el); }
  }

  // Draws every feed on view; call once per display frame.
  frame(now) {
    if (this.lastFrame) this.frames.push(now - this.lastFrame);
    this.lastFrame = now;
    if (this.frames.length > 240) this.frames.shift();
    this.view.update();
    this.renderer.info.reset();
    let feeds = 0;
    const sizes = [];
    for (const [el, slot] of this.slots) {
      if (!el.isConnected) { this.slots.delete(el); continue; }
      const box = el.getBoundingClientRect();
      if (box.width < 2 || box.height < 2) continue;
      const rotated = el.closest(".rotated") !== null;
      const [cssW, cssH] = rotated ? [box.height, box.width] : [box.width, box.height];
      const scale = Math.min(1, MAX_FEED_WIDTH / cssW) * Math.min(window.devicePixelRatio || 1, 1.5);
      const w = Math.max(16, Math.round(cssW * scale)), h = Math.max(9, Math.round(cssH * scale));
      if (slot.canvas.width !== w || slot.canvas.height !== h) { slot.canvas.width = w; slot.canvas.height = h; }
      sizes.push([slot, w, h]);
    }
    const maxW = Math.max(16, ...sizes.map(s => s[1])), maxH = Math.max(9, ...sizes.map(s => s[2]));
    if (this.gl.width < maxW || this.gl.height < maxH) this.renderer.setSize(Math.max(maxW, this.gl.width), Math.max(maxH, this.gl.height), false);
    let biggest = 0;
    for (const [slot, w, h] of sizes) {
      const entry = this.reader.ready ? this.reader.cameraFor(slot.texture) : null;
      if (!entry || !entry.on) { this.#noSignal(slot, w, h, now); continue; }
      const cam = this.view.camera(entry, w / h);
      // The biggest feed is the one being watched: the Director hears the cabin from its camera.
      if (w * h > biggest) { biggest = w * h; this.watching = cam; }
      this.renderer.setViewport(0, 0, w, h);
      this.renderer.setScissor(0, 0, w, h);
      this.night.render(this.renderer, this.view.scene, cam, w, h);
      slot.ctx.drawImage(this.gl, 0, this.gl.height - h, w, h, 0, 0, w, h);
      slot.camera = cam;
      ++feeds;
    }
    this.info = { calls: this.renderer.info.render.calls, triangles: this.renderer.info.render.triangles, feeds };
  }

  // The median time from one display frame to the next (what the page can hold).
  frameMs() {
    const f = this.frames.slice().sort((a, b) => a - b);
    return f.length ? f[Math.floor(f.length / 2)] : 0;
  }

  // Where a point of the cabin (page axes) lands in a feed's picture, 0..1 from the top left.
  project(el, point) {
    const slot = this.slots.get(el);
    return slot && slot.camera ? CabinView.project(slot.camera, point) : null;
  }

  #noSignal(slot, w, h, now) {
    slot.camera = null;
    if (now - slot.noiseAt < 100) return;
    slot.noiseAt = now;
    const ctx = slot.ctx;
    const nw = 96, nh = Math.max(8, Math.round((96 * h) / w));
    if (!slot.noise || slot.noise.width !== nw || slot.noise.height !== nh) {
      slot.noise = document.createElement("canvas");
      slot.noise.width = nw; slot.noise.height = nh;
    }
    const nctx = slot.noise.getContext("2d");
    const img = nctx.createImageData(nw, nh);
    for (let i = 0; i < img.data.length; i += 4) {
      const v = 20 + Math.random() * 70;
      img.data[i] = v * 0.8; img.data[i + 1] = v; img.data[i + 2] = v * 0.8; img.data[i + 3] = 255;
    }
    nctx.putImageData(img, 0, 0);
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(slot.noise, 0, 0, w, h);
    ctx.fillStyle = "rgba(0,0,0,0.55)";
    const bh = Math.max(14, h * 0.22);
    ctx.fillRect(0, (h - bh) / 2, w, bh);
    ctx.fillStyle = "#d8e8d0";
    ctx.font = `bold ${Math.round(bh * 0.55)}px system-ui, sans-serif`;
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.fillText("NO SIGNAL", w / 2, h / 2);
  }
}

// The minimap's picture: the rooms from above, drawn from the stream's floors and walls. The
// CabinMap sprite covers the ground from -10 to 10 m on both axes, as the console places its
// markers.
const MAP_MIN = -10, MAP_MAX = 10;
export function drawMinimap(canvas, reader) {
  const box = canvas.parentElement.getBoundingClientRect();
  const w = Math.max(32, Math.round(Math.max(box.width, box.height))), h = Math.round(w * (canvas.parentElement.offsetHeight / Math.max(1, canvas.parentElement.offsetWidth)));
  if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
  const ctx = canvas.getContext("2d");
  ctx.fillStyle = "#0e1410";
  ctx.fillRect(0, 0, w, h);
  drawPlan(ctx, reader, [0, 0, w, h], [MAP_MIN, MAP_MAX], [MAP_MIN, MAP_MAX]);
}

const NIGHT_PLAN = { room: "#2c3a2e", wall: "#9fb59a", name: "#d6e4cf" };

// The rooms (floors), walls and room names of the cabin from above into `rect` ([x, y, w, h] of
// the context), which shows the world from xs[0] to xs[1] and zs[0] to zs[1] (engine axes, +Z
// up the picture).
export function drawPlan(ctx, reader, rect, xs, zs, colours = NIGHT_PLAN) {
  const [ox, oy, w, h] = rect;
  const X = x => ox + ((x - xs[0]) / (xs[1] - xs[0])) * w;
  const Y = z => oy + (1 - (z - zs[0]) / (zs[1] - zs[0])) * h;
  const rooms = [], walls = [];
  for (const e of reader.ofKind("renderers")) {
    if (!e.p || !e.box || !e.on) continue;
    const parts = e.name.split("/");
    const leaf = parts[parts.length - 1];
    if (leaf === "Floor") rooms.push(e);
    else if (/Wall/.test(leaf) && !/Lintel/.test(leaf)) walls.push(e);
  }
  const rectOf = e => {
    // Page axes mirror Z; the map is in the engine's.
    const cx = e.p[0] + e.box[0], cz = -(e.p[2] + e.box[2]);
    const ex = e.box[3] * (e.s ? e.s[0] : 1), ez = e.box[5] * (e.s ? e.s[2] : 1);
    return [X(cx - ex), Y(cz + ez), X(cx + ex) - X(cx - ex), Y(cz - ez) - Y(cz + ez)];
  };
  ctx.save();
  ctx.beginPath();
  ctx.rect(ox, oy, w, h);
  ctx.clip();
  ctx.fillStyle = colours.room;
  for (const r of rooms) ctx.fillRect(...rectOf(r));
  ctx.fillStyle = colours.wall;
  const thick = Math.max(2, w / 100);
  for (const wl of walls) { const [x, y, rw, rh] = rectOf(wl); ctx.fillRect(x, y, Math.max(rw, thick), Math.max(rh, thick)); }
  ctx.fillStyle = colours.name;
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  ctx.font = `600 ${Math.max(11, Math.round(Math.max(w, h) / 34))}px system-ui, sans-serif`;
  for (const r of rooms) {
    const [x, y, rw, rh] = rectOf(r);
    const name = r.name.split("/")[0].replace(/([a-z])([A-Z])/g, "$1 $2");
    ctx.fillText(name, x + rw / 2, y + rh / 2, rw - 4);
  }
  ctx.restore();
}
