// A headset for a desktop: the mouse turns the head, keys press the controllers' buttons and
// move the hands as a person's would (an arm swing while walking, a reach for what the view
// points at). Everything is in the play area's space (three.js axes, -Z ahead), as WebXR would
// report it; the page sends the same frames either way.
import { THREE } from "/common/renderer.js";

const EYE_HEIGHT = 1.6;
const ARM_REACH = 0.72;       // from the eyes, sideways: a hand goes no further
const HAND_SPEED = 1.6;       // metres a second for a reach
const STEP_SPEED = 0.9;       // stepping about the play area
const REST = [[-0.2, -0.55, -0.25], [0.2, -0.55, -0.25]];  // from the eyes, as the head is turned

const KEY_BUTTONS = {
  // key: [hand, button index]: 0 trigger, 1 squeeze, 3 stick press, 4 A/X, 5 B/Y
  KeyC: [1, 0], KeyX: [0, 0], KeyR: [1, 4], Tab: [1, 5], KeyM: [0, 3],
};

export class DesktopHeadset {
  constructor() {
    this.head = new THREE.Vector3(0, EYE_HEIGHT, 0);
    this.yaw = 0;
    this.pitch = 0;
    this.keys = new Set();
    this.latched = new Set();  // pressed since the last frame went out, even if let go already
    this.mouse = [false, false];  // right-hand grip (left button), left-hand grip (right button)
    this.hands = [0, 1].map(i => ({
      position: new THREE.Vector3(...REST[i]).add(this.head),
      quaternion: new THREE.Quaternion(),
      target: null,  // a play-area point the hand reaches for
    }));
    this.swing = { t: 0, hz: 1.2, amplitude: 0.1, drift: 0 };  // an easy jog
    this.teleportFloor = 2;
  }

  look(dx, dy) {
    this.yaw -= dx * 0.0025;
    this.pitch = Math.max(-1.45, Math.min(1.45, this.pitch - dy * 0.0025));
  }

  keyDown(code) { this.keys.add(code); this.latched.add(code); }
  keyUp(code) { this.keys.delete(code); }
  held(code) { return this.keys.has(code) || this.latched.has(code); }

  // hand 0 left, 1 right: reach for a play-area point (null: back to the side).
  reach(hand, point) { this.hands[hand].target = point ? point.clone() : null; }

  headQuaternion() { return new THREE.Quaternion().setFromEuler(new THREE.Euler(this.pitch, this.yaw, 0, "YXZ")); }

  // One display frame: the message the device reads (see app/web/XrFrame.h).
  frame(dt) {
    const turn = new THREE.Quaternion().setFromAxisAngle(new THREE.Vector3(0, 1, 0), this.yaw);
    const ahead = new THREE.Vector3(0, 0, -1).applyQuaternion(turn), right = new THREE.Vector3(1, 0, 0).applyQuaternion(turn);
    const shift = this.keys.has("ShiftLeft") || this.keys.has("ShiftRight");
    const way = new THREE.Vector3();
    if (this.keys.has("KeyW") || this.keys.has("ArrowUp")) way.add(ahead);
    if (this.keys.has("KeyS") || this.keys.has("ArrowDown")) way.sub(ahead);
    if (this.keys.has("KeyD")) way.add(right);
    if (this.keys.has("KeyA")) way.sub(right);
    const walking = way.lengthSq() > 0 && !shift;
    if (way.lengthSq() > 0 && shift) this.head.addScaledVector(way.normalize(), STEP_SPEED * dt);

    const buttons = [[0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 0]];
    const axes = [[0, 0, 0, 0], [0, 0, 0, 0]];
    for (const [code, [hand, index]] of Object.entries(KEY_BUTTONS)) if (this.held(code)) buttons[hand][index] = 1;
    if (this.mouse[0]) buttons[1][1] = 1;
    if (this.mouse[1]) buttons[0][1] = 1;
    if (this.held("KeyQ")) axes[1][2] = -1;
    if (this.held("KeyE")) axes[1][2] = 1;
    const aiming = this.keys.has("Space");
    if (aiming || this.latched.has("Space")) axes[1][3] = -1;

    const headQ = this.headQuaternion();
    const heading = walking ? Math.atan2(-way.x, -way.z) : this.yaw;
    const headingQ = new THREE.Quaternion().setFromAxisAngle(new THREE.Vector3(0, 1, 0), heading);
    if (walking) {
      // Both triggers held, the arms swing in turn, never quite evenly.
      buttons[0][0] = buttons[1][0] = 1;
      const s = this.swing;
      s.drift += (Math.random() - 0.5) * dt * 0.8;
      s.drift *= 0.98;
      s.t += dt * s.hz * (1 + s.drift * 0.3);
      const amp = s.amplitude * (1 + 0.15 * Math.sin(s.t * 0.7));
      for (const i of [0, 1]) {
        const phase = Math.sin(2 * Math.PI * s.t + (i ? Math.PI + 0.15 * s.drift : 0));
        const rest = new THREE.Vector3(...REST[i]).setZ(-0.2).applyQuaternion(headingQ).add(this.head);
        const along = new THREE.Vector3(0, 0, -1).applyQuaternion(headingQ).multiplyScalar(amp * phase);
        this.hands[i].position.copy(rest).add(along).add(new THREE.Vector3(0, 0.04 * Math.abs(phase), 0));
        this.hands[i].quaternion.copy(headingQ);
      }
    } else {
      for (const i of [0, 1]) this.#placeHand(i, dt, headQ, turn);
    }
    if (aiming) {
      // The right hand points down at the floor where the view meets it (or 2 m ahead).
      const hand = this.hands[1];
      const down = -Math.sin(this.pitch);
      let metres = down > 0.05 ? (this.head.y / down) * Math.cos(this.pitch) : 2;
      metres = Math.max(0.5, Math.min(6, metres));
      this.teleportFloor = metres;
      const pitch = -Math.atan2(Math.max(0.3, hand.position.y), metres);
      hand.quaternion.setFromEuler(new THREE.Euler(pitch, this.yaw, 0, "YXZ"));
    }
    this.latched.clear();
    const pose = (p, q) => [p.x, p.y, p.z, q.x, q.y, q.z, q.w].map(v => Math.round(v * 1e4) / 1e4);
    const hand = i => ({ grip: pose(this.hands[i].position, this.hands[i].quaternion),
                         aim: pose(this.hands[i].position, this.hands[i].quaternion), buttons: buttons[i], axes: axes[i] });
    return { t: "xr", focus: document.visibilityState === "visible", head: pose(this.head, headQ), left: hand(0), right: hand(1) };
  }

  #placeHand(i, dt, headQ, turn) {
    const hand = this.hands[i];
    let goal;
    if (hand.target) {
      goal = hand.target.clone();
      const flat = new THREE.Vector3(goal.x - this.head.x, 0, goal.z - this.head.z);
      if (flat.length() > ARM_REACH) goal.set(this.head.x, goal.y, this.head.z).add(flat.setLength(ARM_REACH));
      goal.y = Math.max(0.15, Math.min(this.head.y + 0.4, goal.y));
    } else {
      goal = new THREE.Vector3(...REST[i]).applyQuaternion(turn).add(this.head);
    }
    const d = goal.clone().sub(hand.position);
    const step = HAND_SPEED * dt;
    if (d.length() <= step) hand.position.copy(goal); else hand.position.addScaledVector(d.normalize(), step);
    // Held the way the view looks: a torch in it lights what the person looks at.
    hand.quaternion.copy(headQ);
  }
}
