// The how-to-play pictures the tutorial names (a controller with the part to use lit, the arm
// swing, the tool belt), drawn into a panel's canvas on a 100 × 100 grid. No file is fetched.
import { iconPath } from "/director/sprites.js";

const BODY = "#3b3a40", EDGE = "#cfc6b4", LIT = "#f0c060", DIM = "#6d6a70";

// A Quest-style controller seen from its face: the ring on top, the handle below.
function controller(g, { grip = null, trigger = false, upper = null, stick = null } = {}) {
  g.lineWidth = 3;
  g.strokeStyle = EDGE;
  // Handle.
  g.fillStyle = BODY;
  g.beginPath();
  g.roundRect(36, 40, 28, 52, 12);
  g.fill(); g.stroke();
  // Grip, down the handle's side.
  g.fillStyle = grip ? LIT : DIM;
  g.beginPath();
  g.roundRect(grip === "right" ? 58 : 34, 50, 8, 30, 4);
  g.fill();
  // Ring.
  g.fillStyle = BODY;
  g.beginPath();
  g.ellipse(50, 32, 30, 24, 0, 0, Math.PI * 2);
  g.fill(); g.stroke();
  // Trigger, under the ring at the front.
  g.fillStyle = trigger ? LIT : DIM;
  g.beginPath();
  g.roundRect(42, 54, 16, 10, 4);
  g.fill();
  // Buttons and stick on the face.
  for (const [cx, cy, name] of [[62, 24, "upper"], [62, 40, "lower"]]) {
    g.fillStyle = name === "upper" && upper ? LIT : DIM;
    g.beginPath();
    g.arc(cx, cy, 6, 0, Math.PI * 2);
    g.fill();
    if (name === "upper" && upper) {
      g.fillStyle = BODY;
      g.font = "bold 9px sans-serif";
      g.textAlign = "center";
      g.textBaseline = "middle";
      g.fillText(upper, cx, cy + 0.5);
    }
  }
  g.fillStyle = stick ? LIT : DIM;
  g.beginPath();
  g.arc(40, 30, 9, 0, Math.PI * 2);
  g.fill();
  if (stick) arrows(g, 40, 30, stick);
  if (grip === "release") arrows(g, 20, 65, "out");
}

function arrow(g, x, y, dx, dy) {
  const len = Math.hypot(dx, dy), ux = dx / len, uy = dy / len;
  g.beginPath();
  g.moveTo(x, y);
  g.lineTo(x + dx, y + dy);
  g.moveTo(x + dx, y + dy);
  g.lineTo(x + dx - 5 * ux - 4 * uy, y + dy - 5 * uy + 4 * ux);
  g.moveTo(x + dx, y + dy);
  g.lineTo(x + dx - 5 * ux + 4 * uy, y + dy - 5 * uy - 4 * ux);
  g.stroke();
}

function arrows(g, x, y, which) {
  g.strokeStyle = LIT;
  g.lineWidth = 3;
  if (which === "forward") arrow(g, x, y - 11, 0, -14);
  if (which === "turn") { arrow(g, x - 11, y, -12, 0); arrow(g, x + 11, y, 12, 0); }
  if (which === "out") arrow(g, x, y, -14, 0);
}

function belt(g) {
  g.fillStyle = "#6a4a2a";
  g.strokeStyle = EDGE;
  g.lineWidth = 3;
  g.beginPath();
  g.roundRect(6, 44, 88, 16, 4);
  g.fill(); g.stroke();
  g.fillStyle = LIT;
  g.beginPath();
  g.roundRect(44, 40, 12, 24, 2);
  g.stroke();
  for (const x of [16, 70]) {
    g.fillStyle = "#8a6238";
    g.beginPath();
    g.roundRect(x, 56, 16, 22, 3);
    g.fill(); g.stroke();
  }
}

function icon(g, name) {
  g.save();
  g.scale(100 / 24, 100 / 24);
  g.fillStyle = LIT;
  g.fill(new Path2D(iconPath(name)), "evenodd");
  g.restore();
}

const PICTURES = {
  Controller_Grip_Left: g => controller(g, { grip: "left" }),
  Controller_Grip_Right: g => controller(g, { grip: "right" }),
  Controller_Grip_Release: g => controller(g, { grip: "release" }),
  Controller_Trigger: g => controller(g, { trigger: true }),
  Controller_Button_B: g => controller(g, { upper: "B" }),
  Controller_Button_Y: g => controller(g, { upper: "Y" }),
  Thumbstick_Forward: g => controller(g, { stick: "forward" }),
  Thumbstick_Turn: g => controller(g, { stick: "turn" }),
  Arm_Swing: g => icon(g, "MoveArmSwing"),
  Toolbelt: belt,
};

// Draws the named picture into the rectangle (kept square, centred); false for a name it has
// no picture for.
export function drawPicture(g, name, x, y, w, h) {
  const draw = PICTURES[name];
  if (!draw) return false;
  const side = Math.min(w, h);
  g.save();
  g.translate(x + (w - side) / 2, y + (h - side) / 2);
  g.scale(side / 100, side / 100);
  draw(g);
  g.restore();
  return true;
}
