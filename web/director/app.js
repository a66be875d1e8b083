// The Director's screen, drawn from the device's widget tree and kept up to date from the live
// channel; touches, typing and scrolling go back to the device, which applies them as a finger
// would. Camera feeds and the minimap are drawn from the scene stream. The sounds the Director's
// device plays are played here too (made in the page, as on the VR page), heard from the camera
// of the feed being watched.
import { SceneStreamReader, positionToPage } from "/common/stream.js";
import { Sound } from "/vr/sound.js";
import { openLive } from "/common/live.js";
import { dressImage } from "/director/sprites.js";
import { Feeds, drawMinimap } from "/director/feeds.js";
import { THREE } from "/common/renderer.js";

const stage = document.getElementById("stage");
const frame = document.getElementById("frame");
const statusLine = document.getElementById("status");
const roleLine = document.getElementById("role");
const offline = document.getElementById("offline");
const turnHint = document.getElementById("turn");

// Texts smaller than this (CSS px, after the stage is scaled) are drawn at it; controls smaller
// than a fingertip get a bigger touch area.
const MIN_TEXT_PX = 12, MIN_CONTROL_PX = 46;

let seq = 0, screen = [1920, 1080], role = "watch", scale = 1, rotated = false;
const widgets = new Map();   // key -> {doc, el}
const reader = new SceneStreamReader();
const feeds = new Feeds(reader);
const minimaps = new Set();
const sound = new Sound();
const audio = new Map();     // key -> the device's AudioSource doc
// Browsers let a page make sound only after a person's touch or key.
for (const type of ["pointerdown", "keydown"]) addEventListener(type, () => sound.start(), { capture: true });

const live = openLive({
  reader,
  onOpen: () => { offline.hidden = true; },
  onClose: () => { offline.hidden = false; },
  onMessage: message => {
    if (message.t === "full") full(message);
    else if (message.t === "diff") diff(message);
    else if (message.t === "role") {
      role = message.role;
      roleLine.textContent = role === "control" ? "" : "Watching: another page is playing";
      roleLine.className = role;
    } else if (message.t === "status") statusLine.textContent = message.text;
  },
});

function send(message) {
  if (role === "control") live.send(message);
}

// The stage keeps the device's layout; on a phone held upright it is turned to lie along the
// long side, as big as it fits.
function fit() {
  const w = frame.clientWidth, h = frame.clientHeight;
  rotated = h > w * 1.15 && screen[0] > screen[1];
  const [sw, sh] = rotated ? [screen[1], screen[0]] : screen;
  scale = Math.min(w / sw, h / sh);
  stage.style.width = screen[0] + "px";
  stage.style.height = screen[1] + "px";
  stage.classList.toggle("rotated", rotated);
  turnHint.hidden = !rotated;
  const ox = (w - sw * scale) / 2, oy = (h - sh * scale) / 2;
  stage.style.transform = rotated
    ? `translate(${ox + screen[1] * scale}px, ${oy}px) rotate(90deg) scale(${scale})`
    : `translate(${ox}px, ${oy}px) scale(${scale})`;
  for (const entry of widgets.values()) update(entry, entry.doc);
}

// A text the game dims (an act not yet played is 30% grey) still reads on the console's dark
// panels: its colour is lifted towards white until it stands out at 4.5 : 1 (the usual floor
// for small text), keeping its hue and its transparency.
const PANEL_LUMINANCE = 0.0103;  // about rgb(30, 25, 22), the panels' colour
function luminance(rgb) {
  const c = rgb.map(v => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; });
  return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}
function legible(color) {
  const m = /^rgba?\((\d+),\s*(\d+),\s*(\d+)(?:,\s*([\d.]+))?\)$/.exec(color || "");
  if (!m) return color;
  let rgb = [+m[1], +m[2], +m[3]];
  const a = m[4] === undefined ? 1 : +m[4];
  for (let t = 0.05; t <= 1 && (luminance(rgb) + 0.05) / (PANEL_LUMINANCE + 0.05) < 4.5; t += 0.05)
    rgb = [+m[1], +m[2], +m[3]].map(v => Math.round(v + (255 - v) * t));
  return `rgba(${rgb[0]},${rgb[1]},${rgb[2]},${a})`;
}

function fieldWidget(path) { return widgets.get(path + "#InputField"); }

// A finger on a drawn widget reaches what the device says it reaches. Down and up go as press
// and release with the time held, so the console's own tap-or-hold rule decides.
let pressed = null;
function press(path, el, event) {
  if (!path) return;
  const field = fieldWidget(path);
  if (field) { const input = field.el.querySelector("input"); if (input && !input.disabled) input.focus(); return; }
  pressed = { path, at: performance.now(), el };
  try { el.setPointerCapture(event.pointerId); } catch {}
  send({ t: "press", path });
}
function release(event) {
  if (!pressed) return;
  const { path, at, el } = pressed;
  pressed = null;
  const box = el.getBoundingClientRect();
  const inside = event.clientX >= box.left && event.clientX <= box.right && event.clientY >= box.top && event.clientY <= box.bottom;
  send({ t: "release", path, held: (performance.now() - at) / 1000, click: inside });
}

function create(doc) {
  const el = document.createElement("div");
  el.className = "w " + doc.kind;
  el.dataset.path = doc.path;
  if (doc.kind === "InputField") {
    const input = document.createElement("input");
    input.type = "text";
    input.autocomplete = "off";
    input.spellcheck = false;
    input.setAttribute("autocapitalize", "characters");
    input.setAttribute("aria-label", "Room name");
    input.addEventListener("input", () => send({ t: "type", path: doc.path, text: input.value }));
    input.addEventListener("keydown", e => { if (e.key === "Enter") input.blur(); });
    input.addEventListener("blur", () => {
      const entry = widgets.get(doc.key);
      if (entry && input.value !== entry.doc.text) input.value = entry.doc.text;
    });
    el.appendChild(input);
  } else if (doc.kind === "ScrollRect") {
    let last = null;
    el.addEventListener("wheel", e => { e.preventDefault(); send({ t: "scroll", path: doc.path, dx: -e.deltaX, dy: e.deltaY }); }, { passive: false });
    el.addEventListener("pointerdown", e => { last = [e.clientX, e.clientY]; el.setPointerCapture(e.pointerId); });
    el.addEventListener("pointermove", e => {
      if (!last) return;
      let dx = (e.clientX - last[0]) / scale, dy = (e.clientY - last[1]) / scale;
      if (rotated) [dx, dy] = [dy, -dx];
      send({ t: "scroll", path: doc.path, dx, dy: -dy });
      last = [e.clientX, e.clientY];
    });
    el.addEventListener("pointerup", () => { last = null; });
  } else {
    el.addEventListener("pointerdown", e => press(doc.kind === "Button" ? doc.path : el.dataset.touch, el, e));
    el.addEventListener("pointerup", release);
    el.addEventListener("pointercancel", release);
  }
  return el;
}

function update(entry, doc) {
  const el = entry.el;
  entry.doc = doc;
  let [x, y, w, h] = doc.rect;
  if (doc.kind === "Button" || doc.touch !== undefined) {
    // A touch area at least a fingertip wide, centred on the drawn one.
    const min = MIN_CONTROL_PX / scale;
    if (w < min) { x -= (min - w) / 2; w = min; }
    if (h < min) { y -= (min - h) / 2; h = min; }
  }
  Object.assign(el.style, { left: x + "px", top: y + "px", width: w + "px", height: h + "px" });
  switch (doc.kind) {
    case "Text":
      el.textContent = doc.text;
      el.style.fontSize = Math.max(doc.size, MIN_TEXT_PX / scale) + "px";
      el.style.color = legible(doc.color);
      el.style.fontFamily = doc.font ? `"${doc.font}", system-ui, sans-serif` : "";
      break;
    case "Image":
      if (doc.sprite === "CabinMap") {
        el.style.background = "";
        let canvas = el.querySelector("canvas.map");
        if (!canvas) { canvas = document.createElement("canvas"); canvas.className = "map"; el.appendChild(canvas); minimaps.add(canvas); }
      } else {
        dressImage(el, doc.sprite, doc.color);
      }
      el.style.clipPath = doc.fill < 1 ? `inset(0 ${(1 - doc.fill) * 100}% 0 0)` : "";
      break;
    case "RawImage":
      el.style.background = "#050805";
      if (doc.texture) feeds.show(el, doc.texture); else feeds.forget(el);
      break;
    case "Button":
      el.classList.toggle("off", !doc.interactable);
      el.setAttribute("role", "button");
      el.setAttribute("aria-disabled", String(!doc.interactable));
      break;
    case "InputField": {
      const input = el.querySelector("input");
      input.disabled = !doc.interactable;
      if (doc.limit > 0) input.maxLength = doc.limit; else input.removeAttribute("maxLength");
      // While a person types, their text is the truth (echoes of earlier keystrokes arrive late);
      // once they leave the field it shows what the game holds.
      if (input.value !== doc.text && document.activeElement !== input) input.value = doc.text;
      input.style.fontSize = Math.max(MIN_TEXT_PX / scale, 16 / scale, h * 0.45) + "px";
      break;
    }
  }
  if (doc.touch !== undefined) {
    el.dataset.touch = doc.touch;
    el.classList.add("touch");
  } else {
    delete el.dataset.touch;
    el.classList.remove("touch");
  }
}

function place(keys) {
  keys.forEach((key, i) => {
    const entry = widgets.get(key);
    // Stacking by z-index alone: moving a node in the page would take the focus off a field being typed in.
    if (entry) entry.el.style.zIndex = String(i + 1);
  });
}

function set(doc) {
  if (doc.kind === "AudioSource") { audio.set(doc.key, doc); return; }
  let entry = widgets.get(doc.key);
  if (!entry) { entry = { doc, el: create(doc) }; widgets.set(doc.key, entry); stage.appendChild(entry.el); }
  update(entry, doc);
}

function drop(key) {
  audio.delete(key);
  const e = widgets.get(key);
  if (!e) return;
  feeds.forget(e.el);
  e.el.querySelectorAll("canvas.map").forEach(c => minimaps.delete(c));
  e.el.remove();
  widgets.delete(key);
}

function full(message) {
  [...widgets.keys()].forEach(drop);
  screen = message.screen;
  fit();
  audio.clear();
  message.widgets.forEach(set);
  place(message.widgets.map(w => w.key));
  seq = message.seq;
  sound.update(audio, positionToPage);
}

function diff(message) {
  if (message.seq <= seq) return;
  if (message.seq !== seq + 1) { live.send({ t: "resync" }); return; }
  seq = message.seq;
  message.remove.forEach(drop);
  if (message.screen) { screen = message.screen; fit(); }
  message.set.forEach(set);
  if (message.order) place(message.order);
  sound.update(audio, positionToPage);
}

// Widgets whose look an animator of the screen sets (an act marker lit while its act plays):
// the device's animators come with the scene stream.
function animateWidgets() {
  for (const a of reader.ofKind("animators")) {
    if (a.controller !== "ActMarker") continue;
    const entry = widgets.get(a.name + "#Image");
    if (!entry) continue;
    const last = a.last && a.last[0] === "trigger" ? a.last[1] : "";
    // The marker's frame and its label light together.
    const label = widgets.get(a.name + "/Label#Text");
    for (const el of [entry.el, label && label.el]) {
      if (!el) continue;
      el.classList.toggle("act-on", /Start/.test(last));
      el.classList.toggle("act-done", /Complete/.test(last));
    }
  }
}

let lastMap = 0;
function draw(now) {
  feeds.frame(now);
  if (sound.context && feeds.watching) {
    const cam = feeds.watching;
    cam.updateMatrixWorld();
    const p = new THREE.Vector3(), f = new THREE.Vector3(), q = new THREE.Quaternion();
    cam.getWorldPosition(p);
    cam.getWorldDirection(f);
    cam.getWorldQuaternion(q);
    sound.listen(p, f, new THREE.Vector3(0, 1, 0).applyQuaternion(q));
  }
  sound.tick(positionToPage);
  if (now - lastMap > 500) {
    lastMap = now;
    animateWidgets();
    for (const canvas of minimaps) if (canvas.isConnected) drawMinimap(canvas, reader); else minimaps.delete(canvas);
  }
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);

window.addEventListener("resize", fit);
window.addEventListener("orientationchange", fit);
// For tests: what the page draws, from the same state a person sees.
window.cabinPage = {
  widgets: () => [...widgets.values()].map(e => e.doc),
  seq: () => seq,
  role: () => role,
  scale: () => scale,
  rotated: () => rotated,
  scene: reader,
  feeds,
  // The device's sounds: the sources it sent, the clips the page started, those it has no recipe for.
  audio: () => [...audio.values()],
  sounds: () => sound.played.slice(),
  unknownSounds: () => [...sound.unknown],
  soundOn: () => !!sound.context && sound.context.state === "running",
  feedElement: texture => [...widgets.values()].find(e => e.doc.kind === "RawImage" && e.doc.texture === texture)?.el || null,
};
fit();
