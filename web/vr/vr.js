// The VR player's page: the cabin from the scene stream, the player's own head and hands from
// the local pose of each display frame, the VR screens as panels in the world, the game's sounds,
// and every display frame sent to the device as the headset's (app/web/XrFrame.h). In a headset's
// browser it is an immersive-vr session; at a desktop, DesktopHeadset stands in for one.
import { SceneStreamReader, positionToPage, rotationToPage } from "/common/stream.js";
import { openLive } from "/common/live.js";
import { CabinView, THREE } from "/common/renderer.js";
import { Panels } from "/vr/panels.js";
import { Sound } from "/vr/sound.js";
import { DesktopHeadset } from "/vr/desktop.js";
import { xrMessage } from "/vr/xrframe.js";

const canvas = document.getElementById("view");
const start = document.getElementById("start");
const enterVr = document.getElementById("enter-vr");
const playDesktop = document.getElementById("play-desktop");
const keyCard = document.getElementById("keys");
const said = document.getElementById("said");
const offline = document.getElementById("offline");

const reader = new SceneStreamReader();
const view = new CabinView(reader);
// The player's own head and hands are the camera and the hands below; of the avatar only what
// the hands hold is drawn (the torch), where the device holds it.
const OWN_BODY = ["head", "body", "left", "right"];
const renderer = new THREE.WebGLRenderer({ canvas, antialias: false, powerPreference: "high-performance" });
renderer.setPixelRatio(Math.min(window.devicePixelRatio, 1.5));
// A torch beam close up would burn out to a flat white disc and hide what it lights (a key on a
// shelf): highlights roll off as an eye's would.
renderer.toneMapping = THREE.ACESFilmicToneMapping;
renderer.toneMappingExposure = 1.1;
renderer.xr.enabled = true;
renderer.xr.setReferenceSpaceType("local-floor");
// ?xrscale=0.5 draws the headset's view at part of its full size (a slow GPU, a test's software one).
const xrScale = Number(new URLSearchParams(location.search).get("xrscale"));
if (xrScale >= 0.1 && xrScale <= 1) renderer.xr.setFramebufferScaleFactor(xrScale);
renderer.info.autoReset = false;

// The play area in the world: where the device's rig puts the headset's tracking space.
const rig = new THREE.Group();
view.scene.add(rig);
const camera = new THREE.PerspectiveCamera(75, 1, 0.05, 200);
camera.position.set(0, 1.6, 0);
rig.add(camera);
const handMaterial = new THREE.MeshLambertMaterial({ color: 0xd8c8b0, emissive: 0x2a2018 });
const hands = [0, 1].map(() => {
  const m = new THREE.Mesh(new THREE.BoxGeometry(0.07, 0.05, 0.14), handMaterial);
  rig.add(m);
  return m;
});
const panels = new Panels(view.scene, reader);
const sound = new Sound();
const desktop = new DesktopHeadset();
const items = new Map();  // the device's view: panels, their widgets, the rig, the audio sources
let order = [];
let role = "watch";
let mode = null;  // "desktop" or "xr", once chosen
let sent = 0, lastSeq = 0;
const haptics = [];
const xrState = { boundsSent: false, bounded: null, pulses: [0, 0], amplitude: [0, 0] };

const live = openLive({
  reader,
  onOpen: () => { offline.hidden = true; },
  onClose: () => { offline.hidden = false; items.clear(); },
  onMessage: message => {
    if (message.t === "role") role = message.role;
    else if (message.t === "full" || message.t === "diff") applyView(message);
    else if (message.t === "haptic") feel(message);
    // An autopilot wears this page's headset (`cabin play --vr-web-autopilot`): what its hands
    // do is for whatever plays it into the headset (an emulated one); the page's own frames
    // carry it back.
    else if (message.t === "pilot") dispatchEvent(new CustomEvent("cabin-pilot", { detail: message }));
  },
});

function applyView(message) {
  if (message.t === "full") {
    items.clear();
    for (const w of message.widgets) items.set(w.key, w);
    order = message.widgets.map(w => w.key);
  } else {
    if (message.seq !== lastSeq + 1) { live.send({ t: "resync" }); return; }
    for (const key of message.remove) items.delete(key);
    for (const w of message.set) items.set(w.key, w);
    if (message.order) order = message.order;
  }
  lastSeq = message.seq;
  const ordered = new Map();
  for (const key of order) if (items.has(key)) ordered.set(key, items.get(key));
  for (const [key, w] of items) if (!ordered.has(key)) ordered.set(key, w);
  panels.update(ordered);
  sound.update(ordered, positionToPage);
  const r = items.get("#Rig");
  if (r) {
    rig.position.fromArray(positionToPage(r.position));
    rig.quaternion.fromArray(rotationToPage(r.rotation));
    rig.scale.setScalar(r.scale || 1);
  }
}

function feel(message) {
  const i = message.hand === "left" ? 0 : 1;
  haptics.push({ hand: message.hand, amplitude: message.amplitude, at: performance.now() });
  xrState.amplitude[i] = message.amplitude;
  if (message.amplitude > 0) {
    said.textContent = `Your ${message.hand} hand feels a pulse.`;
    pulse(i);
  }
}

function pulse(i) {
  const session = renderer.xr.getSession();
  if (!session) return;
  for (const src of session.inputSources) {
    if ((src.handedness === "left") !== (i === 0) || !src.gamepad) continue;
    const actuator = src.gamepad.hapticActuators && src.gamepad.hapticActuators[0];
    if (actuator && actuator.pulse) actuator.pulse(xrState.amplitude[i], 120);
    xrState.pulses[i]++;
  }
}

// --- Choosing how to play -------------------------------------------------------------------

if (navigator.xr && navigator.xr.isSessionSupported) {
  navigator.xr.isSessionSupported("immersive-vr").then(ok => { enterVr.hidden = !ok; }).catch(() => {});
}

enterVr.addEventListener("click", async () => {
  sound.start();
  const session = await navigator.xr.requestSession("immersive-vr", { optionalFeatures: ["local-floor", "bounded-floor"] });
  await renderer.xr.setSession(session);
  mode = "xr";
  start.classList.add("gone");
  xrState.boundsSent = false;
  // The play area, where the headset has one set up (asked for as optional: a headset without
  // one still plays).
  if (session.enabledFeatures === undefined || session.enabledFeatures.includes("bounded-floor"))
    session.requestReferenceSpace("bounded-floor").then(space => {
      xrState.bounded = space;
      // The player drew the play area again: send the new outline.
      space.addEventListener && space.addEventListener("reset", () => { xrState.boundsSent = false; });
    }).catch(() => {});
  session.addEventListener("end", () => { mode = null; start.classList.remove("gone"); });
});

playDesktop.addEventListener("click", () => {
  sound.start();
  mode = "desktop";
  start.classList.add("gone");
  keyCard.hidden = false;
  canvas.requestPointerLock && canvas.requestPointerLock();
});

// --- Desktop controls ------------------------------------------------------------------------

const raycaster = new THREE.Raycaster();
function viewRay() {
  const origin = new THREE.Vector3(), direction = new THREE.Vector3();
  camera.getWorldPosition(origin);
  camera.getWorldDirection(direction);
  raycaster.set(origin, direction);
  raycaster.far = 12;
  return raycaster;
}

// What the view points at in the world, as a play-area point, or a point at arm's length.
function pointedAt() {
  const ray = viewRay();
  // A thing of the game the view points at (an item, a knocker, a handle): the nearest whose
  // place is within a hand's width of the line of sight.
  let best = null, bestAlong = Infinity;
  const toThing = new THREE.Vector3();
  for (const e of reader.entries.values()) {
    if (!e.on || !e.p || (e.kind !== "renderers" && !(e.kind === "parts" && e.name.startsWith("item:")))) continue;
    toThing.fromArray(e.p).sub(ray.ray.origin);
    const along = toThing.dot(ray.ray.direction);
    if (along < 0.2 || along > 4 || along >= bestAlong) continue;
    if (toThing.addScaledVector(ray.ray.direction, -along).length() > 0.08) continue;
    best = e;
    bestAlong = along;
  }
  // The hand goes to it and a little past, as a hand closes round a thing or knocks on it.
  if (best) return rig.worldToLocal(new THREE.Vector3().fromArray(best.p).addScaledVector(ray.ray.direction, 0.05));
  // The player's own body and hands are in the stream too: the view looks past them.
  const eyes = rig.worldToLocal(ray.ray.origin.clone());
  for (const hit of ray.intersectObjects([view.lit, view.glow], false)) {
    // A hand put on a surface presses a little into it (a knock, a push).
    const local = rig.worldToLocal(hit.point.clone().addScaledVector(ray.ray.direction, 0.05));
    const body = Math.hypot(local.x - eyes.x, local.z - eyes.z) < 0.4 && local.y > 0.9;
    if (!body && desktop.hands.every(h => h.position.distanceTo(local) > 0.15)) return local;
  }
  return rig.worldToLocal(ray.ray.at(0.6, new THREE.Vector3()));
}

function tapPointed() {
  const hit = panels.pick(viewRay());
  if (!hit) return false;
  live.send({ t: "tap", path: hit.path });
  said.textContent = "You press it.";
  return true;
}

// The key card is open when play starts and folds itself once the player has made a few
// different moves, leaving the view clear; H opens or folds it at any time.
const keysTried = new Set();
let keysFoldedByHand = false;
function foldKeys(folded, byHand = true) {
  keyCard.classList.toggle("folded", folded);
  if (byHand) keysFoldedByHand = true;
}
function noteMove(code) {
  if (keysFoldedByHand || keysTried.has(code)) return;
  keysTried.add(code);
  if (keysTried.size >= 3) foldKeys(true, false);
}

canvas.addEventListener("click", () => {
  if (mode === "desktop" && document.pointerLockElement !== canvas && canvas.requestPointerLock) canvas.requestPointerLock();
});
addEventListener("mousemove", e => {
  // Without pointer lock (a browser that refuses it) the mouse still turns the head.
  if (mode === "desktop") desktop.look(e.movementX, e.movementY);
});
addEventListener("mousedown", e => {
  if (mode !== "desktop") return;
  if (e.button === 0 && tapPointed()) return;
  if (e.button === 0) desktop.mouse[0] = true;
  if (e.button === 2) desktop.mouse[1] = true;
});
addEventListener("mouseup", e => {
  if (e.button === 0) desktop.mouse[0] = false;
  if (e.button === 2) desktop.mouse[1] = false;
});
addEventListener("contextmenu", e => e.preventDefault());
addEventListener("keydown", e => {
  if (mode !== "desktop") return;
  if (e.code === "Tab" || e.code === "Space") e.preventDefault();
  if (e.repeat) return;
  if (e.code === "KeyH") { foldKeys(!keyCard.classList.contains("folded")); return; }
  noteMove(e.code);
  if (e.code === "Enter") { tapPointed(); return; }
  if (e.code === "KeyF") desktop.reach(1, pointedAt());
  if (e.code === "KeyG") desktop.reach(0, pointedAt());
  desktop.keyDown(e.code);
});
addEventListener("keyup", e => {
  if (e.code === "KeyF") desktop.reach(1, null);
  if (e.code === "KeyG") desktop.reach(0, null);
  desktop.keyUp(e.code);
});
addEventListener("blur", () => { for (const code of [...desktop.keys]) desktop.keyUp(code); desktop.mouse = [false, false]; });

// --- Each display frame ----------------------------------------------------------------------

function frameMessage(frame) {
  // The play area's outline goes once, with the first frame after the space arrived.
  const bounded = !xrState.boundsSent && xrState.bounded ? xrState.bounded : null;
  if (bounded) xrState.boundsSent = true;
  return xrMessage(frame, renderer.xr.getReferenceSpace(), bounded);
}

function placeHands(message) {
  for (const [i, side] of [[0, "left"], [1, "right"]]) {
    const g = message[side] && message[side].grip;
    if (!g) continue;
    hands[i].position.set(g[0], g[1], g[2]);
    hands[i].quaternion.set(g[3], g[4], g[5], g[6]);
  }
}

// The desktop's stand-in headset tracks at a headset's rate, whatever the drawing manages: an
// arm swing is read from how far the hands moved between the device's frames.
const DESKTOP_HZ = 72;
let desktopFrame = null, desktopLast = performance.now();
setInterval(() => {
  const now = performance.now();
  const dt = Math.min((now - desktopLast) / 1000, 0.1);
  desktopLast = now;
  if (mode !== "desktop") return;
  desktopFrame = desktop.frame(dt);
  if (role === "control" && live.open) { live.send(desktopFrame); sent++; }
}, 1000 / DESKTOP_HZ);

let last = performance.now(), lastPulse = 0;
const frameTimes = [];
function loop(now, frame) {
  const dt = Math.min((now - last) / 1000, 0.1);
  last = now;
  let message = null;
  if (frame && renderer.xr.isPresenting) {
    message = frameMessage(frame);
    if (now - lastPulse > 100) {
      lastPulse = now;
      for (const i of [0, 1]) if (xrState.amplitude[i] > 0) pulse(i);
    }
  } else if (mode === "desktop") {
    camera.position.copy(desktop.head);
    camera.quaternion.copy(desktop.headQuaternion());
    if (desktopFrame) placeHands(desktopFrame);
  }
  if (message) {
    placeHands(message);
    if (role === "control" && live.open) { live.send(message); sent++; }
  }
  const w = canvas.clientWidth, h = canvas.clientHeight;
  if (!renderer.xr.isPresenting) {
    if (canvas.width !== Math.floor(w * renderer.getPixelRatio()) || canvas.height !== Math.floor(h * renderer.getPixelRatio()))
      renderer.setSize(w, h, false);
    if (camera.aspect !== w / h) { camera.aspect = w / h; camera.updateProjectionMatrix(); }
  }
  view.update();
  for (const part of OWN_BODY) view.avatar[part].visible = false;
  panels.follow(camera);
  if (sound.context) {
    const p = new THREE.Vector3(), f = new THREE.Vector3(), q = new THREE.Quaternion();
    camera.getWorldPosition(p);
    camera.getWorldDirection(f);
    camera.getWorldQuaternion(q);
    sound.listen(p, f, new THREE.Vector3(0, 1, 0).applyQuaternion(q));
    sound.tick(positionToPage);
  }
  renderer.info.reset();
  renderer.render(view.scene, camera);
  frameTimes.push(performance.now() - now);
  if (frameTimes.length > 120) frameTimes.shift();
}
renderer.setAnimationLoop(loop);

// For tests and the curious: what the page holds, sends and plays.
window.cabinVr = {
  ready: () => reader.ready && items.size > 0,
  role: () => role,
  mode: () => mode,
  sent: () => sent,
  texts: () => [...items.values()].filter(w => w.kind === "Text" && w.panel && w.text).map(w => w.text),
  buttons: () => [...items.values()].filter(w => w.kind === "Button" && w.interactable).map(w => w.path),
  tap: path => live.send({ t: "tap", path }),
  haptics: () => haptics.slice(),
  pulses: () => xrState.pulses.slice(),
  sounds: () => sound.played.slice(),
  unknownSounds: () => [...sound.unknown],
  rig: () => items.get("#Rig"),
  pointedAt: () => pointedAt().toArray(),
  desktop,
  panels,
  // Where a page-space point shows on the screen, in CSS pixels (null behind the eyes).
  screenOf: point => {
    const v = new THREE.Vector3(...point).project(camera);
    if (v.z > 1) return null;
    return [((v.x + 1) / 2) * canvas.clientWidth, ((1 - v.y) / 2) * canvas.clientHeight];
  },
  eyes: () => camera.getWorldPosition(new THREE.Vector3()).toArray(),
  // How a panel (its path ending so) looks from the eyes now: how wide (degrees), how far off
  // the line of sight its middle is (degrees), and how squarely it faces the eyes (1 is square on).
  panelView: suffix => {
    for (const [path, panel] of panels.panels) {
      if (!path.endsWith(suffix) || !panel.mesh.visible) continue;
      const eye = camera.getWorldPosition(new THREE.Vector3()), ahead = camera.getWorldDirection(new THREE.Vector3());
      const middle = panel.mesh.getWorldPosition(new THREE.Vector3()), to = middle.clone().sub(eye);
      const normal = new THREE.Vector3(0, 0, 1).applyQuaternion(panel.mesh.getWorldQuaternion(new THREE.Quaternion()));
      const width = new THREE.Vector3().setFromMatrixScale(panel.mesh.matrixWorld).x;
      return { degreesWide: (2 * Math.atan(width / 2 / to.length()) * 180) / Math.PI,
               offAxis: (ahead.angleTo(to) * 180) / Math.PI, facing: -normal.dot(to.clone().normalize()), distance: middle.distanceTo(eye),
               at: middle.toArray() };
    }
    return null;
  },
  // Each text on the panels in view, as the eyes see it now (its em in degrees).
  textSizes: () => panels.textSizes(camera.getWorldPosition(new THREE.Vector3())),
  // A page-space world point in the play area's space (where WebXR poses live).
  toTracking: point => rig.worldToLocal(new THREE.Vector3(...point)).toArray(),
  // The middle of a panel's widget (its path ending so), in page space.
  widgetPoint: suffix => {
    for (const panel of panels.panels.values())
      for (const w of panel.widgets) {
        if (!w.path.endsWith(suffix) || !panel.mesh.visible) continue;
        const [px, py] = panel.doc.pixels, [x, y, rw, rh] = w.rect;
        const local = new THREE.Vector3((x + rw / 2) / px - 0.5, 0.5 - (y + rh / 2) / py, 0);
        return panel.mesh.localToWorld(local).toArray();
      }
    return null;
  },
  part: name => { const p = reader.part(name); return p && p.on ? p.p : null; },
  // A part's place and turn in the play area's space (where WebXR poses live).
  trackingPose: name => {
    const p = reader.part(name);
    if (!p || !p.on || !p.p || !p.q) return null;
    const q = rig.getWorldQuaternion(new THREE.Quaternion()).invert().multiply(new THREE.Quaternion(...p.q));
    return { p: rig.worldToLocal(new THREE.Vector3(...p.p)).toArray(), q: q.toArray() };
  },
  renderer: name => { const e = reader.ofKind("renderers").find(r => r.name === name && r.on); return e ? e.p : null; },
  info: () => ({ calls: renderer.info.render.calls, triangles: renderer.info.render.triangles }),
  frameMs: () => frameTimes.slice().sort((a, b) => a - b)[Math.floor(frameTimes.length / 2)] || 0,
  reader,
};
