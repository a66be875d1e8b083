// The VR page's frame message (web/vr/xrframe.js) from WebXR-shaped objects: what a headset's
// frame carries, and the play area's outline only when the runtime gives one.
//   node --test xrframe.test.mjs
import { test } from "node:test";
import assert from "node:assert/strict";
import { boundsOf, xrMessage, MOST_BOUNDS_POINTS } from "../../web/vr/xrframe.js";

const transform = (p, q = [0, 0, 0, 1]) => ({ position: { x: p[0], y: p[1], z: p[2] }, orientation: { x: q[0], y: q[1], z: q[2], w: q[3] } });
const point = (x, z) => ({ x, y: 0, z, w: 1 });

// A frame of a session with a right controller; poses are looked up by space.
function frameOf({ visibility = "visible", buttons = [], axes = [] } = {}) {
  const grip = {}, aim = {};
  const poses = new Map([[grip, transform([0.2, 1.1, -0.3])], [aim, transform([0.21, 1.12, -0.35], [0, 0.7071068, 0, 0.7071068])]]);
  const session = {
    visibilityState: visibility,
    inputSources: [
      { handedness: "right", gripSpace: grip, targetRaySpace: aim,
        gamepad: { buttons: buttons.map(v => ({ value: v, pressed: v > 0.5 })), axes } },
      { handedness: "none", targetRaySpace: {} },  // a gaze or a screen tap: not a hand
    ],
  };
  return {
    session,
    getViewerPose: () => ({ transform: transform([0.1, 1.6123456, 0.05]) }),
    getPose: space => (poses.has(space) ? { transform: poses.get(space) } : null),
  };
}

test("a frame carries the head, the hand's grip and aim, its buttons and stick, and focus", () => {
  const m = xrMessage(frameOf({ buttons: [1, 0.333, 0, 0, 1, 0, 0, 0, 1], axes: [0, 0, 0.5, -1.7] }), {});
  assert.equal(m.t, "xr");
  assert.equal(m.focus, true);
  assert.deepEqual(m.head, [0.1, 1.6123, 0.05, 0, 0, 0, 1]);
  assert.deepEqual(m.right.grip, [0.2, 1.1, -0.3, 0, 0, 0, 1]);
  assert.deepEqual(m.right.aim, [0.21, 1.12, -0.35, 0, 0.7071, 0, 0.7071]);
  assert.deepEqual(m.right.buttons, [1, 0.33, 0, 0, 1, 0, 0, 0], "eight buttons at most");
  assert.deepEqual(m.right.axes, [0, 0, 0.5, -1], "a stick is read within -1 to 1");
  assert.equal(m.left, undefined);
  assert.equal(m.none, undefined);
  assert.equal(xrMessage(frameOf({ visibility: "visible-blurred" }), {}).focus, false, "the system's menu over the game");
});

test("the play area's outline goes as x, z pairs when the runtime gives one, and not otherwise", () => {
  const square = { boundsGeometry: [point(-1, -1.5), point(1, -1.5), point(1, 1.5), point(-1.23456, 1.5)] };
  assert.deepEqual(xrMessage(frameOf(), {}, square).bounds, [-1, -1.5, 1, -1.5, 1, 1.5, -1.235, 1.5]);
  const cases = [
    ["no bounded space", null],
    ["a bounded space without its outline (an emulator's)", {}],
    ["an empty outline", { boundsGeometry: [] }],
    ["an outline of two points", { boundsGeometry: [point(0, 0), point(1, 0)] }],
  ];
  for (const [what, space] of cases) {
    assert.equal(boundsOf(space), null, what);
    assert.equal("bounds" in xrMessage(frameOf(), {}, space), false, what);
  }
  // A bounded space whose origin stands 2 m ahead of and turned half round from the space the
  // poses are read in: the outline comes in the poses' space.
  const turned = { boundsGeometry: [point(-1, -1.5), point(1, -1.5), point(1, 1.5)] };
  const frame = frameOf();
  const getPose = frame.getPose;
  frame.getPose = (space, ref) => (space === turned ? { transform: { matrix: [-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, -2, 1] } } : getPose(space, ref));
  assert.deepEqual(xrMessage(frame, {}, turned).bounds, [1, -0.5, -1, -0.5, -1, -3.5]);
  const many = { boundsGeometry: Array.from({ length: 100 }, (_, i) => point(Math.cos(i / 16), Math.sin(i / 16))) };
  assert.equal(boundsOf(many).length, 2 * MOST_BOUNDS_POINTS, "as many points as the device takes");
});
