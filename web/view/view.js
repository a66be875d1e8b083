// The spectator's page: a free camera over the device's copy of the cabin, from the scene stream.
import { SceneStreamReader } from "/common/stream.js";
import { openLive } from "/common/live.js";
import { CabinView, THREE } from "/common/renderer.js";

const canvas = document.getElementById("view");
const offline = document.getElementById("offline");
const reader = new SceneStreamReader();
// A cutaway: without ceilings the spectator sees into the rooms from above.
const view = new CabinView(reader, { hide: name => /\/Ceiling$/.test(name) });
const renderer = new THREE.WebGLRenderer({ canvas, antialias: false, powerPreference: "high-performance" });
renderer.setPixelRatio(Math.min(window.devicePixelRatio, 1.5));
renderer.info.autoReset = false;
const camera = new THREE.PerspectiveCamera(65, 1, 0.05, 200);
// Over the porch, looking at the front of the cabin.
const look = { yaw: 0, pitch: -0.3 };
camera.position.set(0, 3.2, 9.5);
// Following the VR player until the spectator takes the camera.
let follow = true;

openLive({ reader, onOpen: () => { offline.hidden = true; }, onClose: () => { offline.hidden = false; } });

// The spectator takes the camera where the follow left it.
function takeCamera() {
  follow = false;
  const e = new THREE.Euler().setFromQuaternion(camera.quaternion, "YXZ");
  look.yaw = e.y;
  look.pitch = e.x;
}

const keys = new Set();
addEventListener("keydown", e => {
  keys.add(e.key.toLowerCase());
  if (follow && e.key.toLowerCase() !== "f") takeCamera();
  if (e.key.toLowerCase() === "f") follow = !follow;
});
addEventListener("keyup", e => keys.delete(e.key.toLowerCase()));
let drag = null;
canvas.addEventListener("pointerdown", e => {
  if (follow) takeCamera();
  drag = [e.clientX, e.clientY];
  canvas.setPointerCapture(e.pointerId);
});
canvas.addEventListener("pointermove", e => {
  if (!drag) return;
  look.yaw -= (e.clientX - drag[0]) * 0.005;
  look.pitch = Math.max(-1.5, Math.min(1.5, look.pitch - (e.clientY - drag[1]) * 0.005));
  drag = [e.clientX, e.clientY];
});
canvas.addEventListener("pointerup", () => { drag = null; });
canvas.addEventListener("wheel", e => {
  e.preventDefault();
  camera.translateZ(e.deltaY * 0.01);
}, { passive: false });

let last = performance.now(), previous = performance.now();
const frames = [];
function frame(now) {
  const dt = Math.min((now - last) / 1000, 0.1);
  last = now;
  const w = canvas.clientWidth, h = canvas.clientHeight;
  if (canvas.width !== Math.floor(w * renderer.getPixelRatio()) || canvas.height !== Math.floor(h * renderer.getPixelRatio()))
    renderer.setSize(w, h, false);
  if (camera.aspect !== w / h) { camera.aspect = w / h; camera.updateProjectionMatrix(); }
  view.update();
  const head = reader.part("head");
  if (follow && head && head.on) {
    // From above and behind, into the room the player is in.
    camera.position.set(head.p[0], head.p[1] + 4.2, head.p[2] + 3.2);
    camera.lookAt(head.p[0], head.p[1] - 0.8, head.p[2]);
  } else {
    camera.rotation.set(look.pitch, look.yaw, 0, "YXZ");
    const speed = (keys.has("shift") ? 6 : 2.5) * dt;
    const move = new THREE.Vector3((keys.has("d") || keys.has("arrowright")) - (keys.has("a") || keys.has("arrowleft")),
                                   keys.has("e") - keys.has("q"),
                                   (keys.has("s") || keys.has("arrowdown")) - (keys.has("w") || keys.has("arrowup")));
    if (move.lengthSq() > 0) camera.position.add(move.normalize().multiplyScalar(speed).applyQuaternion(camera.quaternion));
  }
  renderer.info.reset();
  renderer.render(view.scene, camera);
  frames.push(now - previous);
  previous = now;
  if (frames.length > 120) frames.shift();
}
renderer.setAnimationLoop(frame);

// For tests and the curious: what the page draws and what it costs.
window.cabinView = {
  ready: () => reader.ready,
  info: () => ({ calls: renderer.info.render.calls, triangles: renderer.info.render.triangles }),
  frameMs: () => frames.slice().sort((a, b) => a - b)[Math.floor(frames.length / 2)] || 0,
  reader,
};
