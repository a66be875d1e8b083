// The emulated headset the browser tests put on the VR page: iwer's Meta Quest 3 installed over
// the browser's own WebXR, before the page's scripts run, and a bridge that plays what an
// autopilot's head, hands and buttons do (the page's "cabin-pilot" events, from
// `cabin play --vr-web-autopilot`) into it. The page reads the headset back in its own XR frames,
// and those are all the game sees.
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));

// Software WebGL draws every pixel of the page's canvas, which iwer's session draws into: a
// small window keeps the headset's frames near a headset's pace (~50 a second at 320 x 180,
// against ~12 at 1280 x 720). Screenshots are taken at SHOT size for a moment.
export const HEADSET_VIEW = { width: 192, height: 108 };
export const SHOT_VIEW = { width: 960, height: 540 };

export async function wearHeadset(context) {
  await context.addInitScript({ path: join(here, "node_modules/iwer/build/iwer.min.js") });
  await context.addInitScript(inPage);
}

// A screenshot at a size a person can look at, then back to the headset's pace.
export async function shootHeadset(page, path) {
  // iwer sizes the page's canvas to the window once, when the session starts.
  const size = view => page.evaluate(({ width, height }) => {
    const canvas = document.getElementById("view");
    canvas.width = width;
    canvas.height = height;
  }, view);
  await page.setViewportSize(SHOT_VIEW);
  await size(SHOT_VIEW);
  // Two of the page's frames drawn at that size.
  await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(r)))));
  await page.screenshot({ path });
  await page.setViewportSize(HEADSET_VIEW);
  await size(HEADSET_VIEW);
}

// Runs in the page.
function inPage() {
  const device = new IWER.XRDevice(IWER.metaQuest3);
  device.installRuntime({ forceInstall: true });
  window.cabinHeadset = device;

  const ids = {
    left: ["trigger", "squeeze", null, "thumbstick", "x-button", "y-button"],
    right: ["trigger", "squeeze", null, "thumbstick", "a-button", "b-button"],
  };
  // A press is held until one of the page's frames has carried it, however short the
  // autopilot's press: iwer takes a button's value at the start of its frame.
  const held = new Map();  // "side/control" -> { value, at: the page's frame count when set }
  const framesSent = () => (window.cabinVr ? cabinVr.sent() : 0);
  function latch(key, value) {
    const h = held.get(key) || { value: 0, at: -1 };
    if (value === h.value) return h.value;
    if (h.value !== 0 && framesSent() <= h.at) return h.value;  // not carried yet: keep it
    held.set(key, { value, at: framesSent() });
    return value;
  }
  // q * v for a quaternion [x, y, z, w] and a vector [x, y, z].
  function rotate(q, v) {
    const [x, y, z, w] = q;
    const tx = 2 * (y * v[2] - z * v[1]), ty = 2 * (z * v[0] - x * v[2]), tz = 2 * (x * v[1] - y * v[0]);
    return [v[0] + w * tx + (y * tz - z * ty), v[1] + w * ty + (z * tx - x * tz), v[2] + w * tz + (x * ty - y * tx)];
  }
  const layout = IWER.metaQuest3.controllerConfig.layout;
  let played = 0;

  addEventListener("cabin-pilot", event => {
    const m = event.detail;
    if (m.head) {
      device.position.set(m.head[0], m.head[1], m.head[2]);
      device.quaternion.set(m.head[3], m.head[4], m.head[5], m.head[6]);
    }
    for (const side of ["left", "right"]) {
      const hand = m[side], c = device.controllers[side];
      if (!hand || !c) continue;
      // iwer places the target ray; its grip sits at a fixed offset from it. The ray turns as
      // the hand does, and starts where the grip comes out where the hand is.
      const q = hand.aim.slice(3, 7);
      const offset = layout[side].gripOffsetMatrix.slice(12, 15);
      const shift = rotate(q, offset);
      c.position.set(hand.grip[0] - shift[0], hand.grip[1] - shift[1], hand.grip[2] - shift[2]);
      c.quaternion.set(q[0], q[1], q[2], q[3]);
      hand.buttons.forEach((v, i) => { if (ids[side][i]) c.updateButtonValue(ids[side][i], latch(`${side}/${i}`, v)); });
      c.updateAxes("thumbstick", latch(`${side}/x`, hand.axes[2]), latch(`${side}/y`, hand.axes[3]));
    }
    for (const path of m.taps || []) cabinVr.tap(path);
    ++played;
  });

  window.cabinHeadsetBridge = {
    played: () => played,
    // The last pulse each emulated controller's vibration actuator was given (iwer's record).
    pulses: () => Object.fromEntries(["left", "right"].map(side => {
      const actuator = device.controllers[side].inputSource.gamepad.hapticActuators[0];
      const pulse = actuator && actuator[IWER.P_GAMEPAD] && actuator[IWER.P_GAMEPAD].lastPulse;
      return [side, pulse ? { value: pulse.value, duration: pulse.duration } : null];
    })),
  };
}
