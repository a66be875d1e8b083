// One WebXR frame as the message the device reads as its headset's (app/web/XrFrame.h): the
// head, each controller's grip and aim poses, its buttons and stick, the input focus and, once,
// the play area's outline. Plain WebXR objects in, plain data out: no renderer needed.

// The most outline points a message carries (the device takes as many).
export const MOST_BOUNDS_POINTS = 64;

const round = (v, to) => Math.round(v * to) / to;
export const pose7 = t => [t.position.x, t.position.y, t.position.z, t.orientation.x, t.orientation.y, t.orientation.z, t.orientation.w]
  .map(v => round(v, 1e4));

// The play area's outline as x, z pairs in metres, from a `bounded-floor` reference space; null
// when the runtime gave none (a space without its outline, or no bounded space at all). The
// outline is given in its own space: `origin` (that space's pose in the one the head and hands
// are read in, an XRRigidTransform) brings it into theirs.
export function boundsOf(space, origin = null) {
  const points = space && space.boundsGeometry;
  if (!points || points.length < 3) return null;
  const m = origin && origin.matrix;  // column-major 4 x 4
  return [...points].slice(0, MOST_BOUNDS_POINTS).flatMap(p => {
    if (!m) return [round(p.x, 1e3), round(p.z, 1e3)];
    return [round(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], 1e3), round(m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], 1e3)];
  });
}

// frame: an XRFrame; ref: the reference space poses are read in; bounded: the session's
// `bounded-floor` space when it has one, its outline sent with this frame.
export function xrMessage(frame, ref, bounded = null) {
  const session = frame.session;
  const message = { t: "xr", focus: session.visibilityState === "visible" };
  const viewer = frame.getViewerPose(ref);
  if (viewer) message.head = pose7(viewer.transform);
  for (const src of session.inputSources) {
    if (src.handedness !== "left" && src.handedness !== "right") continue;
    const hand = {};
    const grip = src.gripSpace && frame.getPose(src.gripSpace, ref);
    const aim = frame.getPose(src.targetRaySpace, ref);
    if (grip) hand.grip = pose7(grip.transform);
    if (aim) hand.aim = pose7(aim.transform);
    if (src.gamepad) {
      hand.buttons = [...src.gamepad.buttons].slice(0, 8).map(b => round(Math.max(b.value, b.pressed ? 1 : 0), 100));
      hand.axes = [...src.gamepad.axes].slice(0, 4).map(v => round(Math.max(-1, Math.min(1, v)), 100));
    }
    message[src.handedness] = hand;
  }
  const origin = bounded && frame.getPose(bounded, ref);
  const bounds = boundsOf(bounded, origin ? origin.transform : null);
  if (bounds) message.bounds = bounds;
  return message;
}
