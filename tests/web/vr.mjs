// Browser tests of the VR player's page (web/vr) in the system's Chromium, driven by
// playwright-core, against `cabin play --vr-web` (the Director by its autopilot):
//   desktop  a first-time player goes from the warning through the tutorial to the knock by
//            keys and mouse alone, aiming the view as a person would;
//   headset  the page enters immersive-vr on an emulated Meta Quest 3 (iwer, installed over the
//            browser's own WebXR); the warning and the information panel are pressed, and
//            scripted controller poses and buttons take the torch off the crate and put it on the
//            belt, jog on the spot, switch to teleporting, teleport and turn, and hold the map up
//            (the tutorial's steps in order in the timeline).
// Screenshots go to the artefacts folder.
//
//   node vr.mjs CABIN_EXECUTABLE CONTENT_FOLDER ARTEFACTS_FOLDER
// Exits 0 when every case passes, 1 on a failure, 77 when no Chromium is installed.
let chromium;
try {
  ({ chromium } = await import("playwright-core"));
} catch {
  console.error("playwright-core is not installed: run `npm ci` in tests/web (scripts/test.sh does)");
  process.exit(1);
}
import { spawn, execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, existsSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { findChromium } from "./browser.mjs";
import { HEADSET_VIEW, shootHeadset, wearHeadset } from "./headset.mjs";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";

const [cabin, content, artefacts] = process.argv.slice(2);
if (!cabin || !content || !artefacts) {
  console.error("usage: node vr.mjs CABIN CONTENT ARTEFACTS");
  process.exit(2);
}
mkdirSync(artefacts, { recursive: true });
const SECONDS = 1000;
const VIEW = { width: 1280, height: 720 };
const here = dirname(fileURLToPath(import.meta.url));


// `cabin play --vr-web 0`, its output lines awaitable.
class Game {
  constructor(folder) {
    this.lines = [];
    this.waiters = [];
    this.proc = spawn(cabin, ["play", "--vr-web", "0", "--content", content, "--user-data", folder, "--no-record",
                              "--verbose"], { stdio: ["ignore", "pipe", "pipe"] });
    this.exited = new Promise(resolve => this.proc.on("exit", code => resolve(code)));
    for (const stream of [this.proc.stdout, this.proc.stderr]) {
      let rest = "";
      stream.setEncoding("utf8");
      stream.on("data", chunk => {
        const parts = (rest + chunk).split("\n");
        rest = parts.pop();
        for (const line of parts) {
          this.lines.push(line);
          if (process.env.CABIN_WEB_VERBOSE) console.log(`  [play] ${line}`);
          this.waiters = this.waiters.filter(w => !w(line));
        }
      });
    }
  }
  waitFor(pattern, timeout) {
    for (const line of this.lines) { const m = line.match(pattern); if (m) return Promise.resolve(m); }
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no line matching ${pattern} within ${timeout / SECONDS} s\n` +
                                                      this.lines.slice(-30).join("\n"))), timeout);
      this.waiters.push(line => { const m = line.match(pattern); if (m) { clearTimeout(timer); resolve(m); } return !!m; });
    });
  }
  stop() {
    if (this.proc.exitCode === null) this.proc.kill("SIGTERM");
    return this.exited;
  }
}

async function shoot(page, name) {
  await page.screenshot({ path: join(artefacts, name + ".png") });
}

async function until(page, fn, arg, timeout, what) {
  try {
    await page.waitForFunction(fn, arg, { timeout, polling: 100 });
  } catch {
    throw new Error(`${what} did not happen within ${timeout / SECONDS} s; the panels read: ` +
                    JSON.stringify(await page.evaluate(() => cabinVr.texts())));
  }
}

const texts = page => page.evaluate(() => cabinVr.texts());
const shown = async (page, text) => (await texts(page)).some(t => t.includes(text));
const untilShown = (page, text, timeout = 30 * SECONDS) =>
  until(page, t => cabinVr.texts().some(x => x.includes(t)), text, timeout, `"${text}" showing`);

// --- A person at the desktop --------------------------------------------------------------

// Turns the view with the mouse until the point is under the crosshair.
class Mouse {
  constructor(page) { this.page = page; this.x = VIEW.width / 2; this.y = VIEW.height / 2; }
  async by(dx, dy) {
    if (!Number.isFinite(dx) || !Number.isFinite(dy)) throw new Error(`no way to turn by ${dx}, ${dy}`);
    // Steps, as a hand moves a mouse; the page turns by what moved.
    const steps = Math.max(1, Math.ceil(Math.max(Math.abs(dx), Math.abs(dy)) / 40));
    for (let i = 0; i < steps; ++i) {
      this.x += dx / steps; this.y += dy / steps;
      await this.page.mouse.move(this.x, this.y);
    }
    // Back to the middle with the button up is not a look: the page reads movement only.
  }
  async aim(where, what) {
    for (let i = 0; i < 60; ++i) {
      const point = await this.page.evaluate(where);  // an expression the page evaluates
      if (!point) throw new Error(`cannot see ${what}`);
      const at = await this.page.evaluate(p => cabinVr.screenOf(p), point);
      if (!at) { await this.by(300, 0); continue; }
      const dx = at[0] - VIEW.width / 2, dy = at[1] - VIEW.height / 2;
      if (Math.abs(dx) < 4 && Math.abs(dy) < 4) return point;
      await this.by(dx * 0.8, dy * 0.8);
      await this.page.waitForTimeout(50);
    }
    throw new Error(`could not aim at ${what}`);
  }
}

const flatDistance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);

// Steps about the play area (Shift + W) towards a thing until it is within reach.
async function stepUpTo(page, mouse, where, what, within = 0.55) {
  for (let i = 0; i < 40; ++i) {
    const point = await mouse.aim(where, what);
    const eyes = await page.evaluate(() => cabinVr.eyes());
    if (flatDistance(point, eyes) <= within) return;
    await page.keyboard.down("Shift");
    await page.keyboard.down("KeyW");
    await page.waitForTimeout(Math.min(600, (flatDistance(point, eyes) - within) / 0.9 * SECONDS + 50));
    await page.keyboard.up("KeyW");
    await page.keyboard.up("Shift");
  }
  throw new Error(`could not step up to ${what}`);
}

async function desktop(browser, folder) {
  const game = new Game(folder);
  try {
    const [, url] = await game.waitFor(/the VR player's page is at (\S+)/, 60 * SECONDS);
    const context = await browser.newContext({ viewport: VIEW });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", e => errors.push(e.message));
    page.on("console", m => { if (m.type() === "error") errors.push(m.text()); });
    page.on("requestfailed", r => errors.push("request failed: " + r.url()));
    await page.goto(url);
    await page.click("#play-desktop");
    const mouse = new Mouse(page);
    await untilShown(page, "Before you play", 60 * SECONDS);
    await page.waitForTimeout(800);
    await shoot(page, "vr-desktop-warning");
    await mouse.aim('cabinVr.widgetPoint("/Warning/ContinueButton")', "the warning's button");
    await page.keyboard.press("Enter");
    await game.waitFor(/actor .*the page presses ContinueButton/, 10 * SECONDS);

    // The tutorial's information panel, read and closed.
    await until(page, () => cabinVr.widgetPoint("/ActorMenu/CloseButton"), null, 30 * SECONDS, "the information panel");
    await page.waitForTimeout(1500);
    await shoot(page, "vr-desktop-information");
    await mouse.aim('cabinVr.widgetPoint("/ActorMenu/CloseButton")', "the panel's Close");
    await page.keyboard.press("Enter");

    // The torch off the crate: step up, reach out, grip.
    await untilShown(page, "Pick up the torch");
    const crate = await page.evaluate(() => cabinVr.part("item:Torch"));
    await stepUpTo(page, mouse, 'cabinVr.part("item:Torch")', "the torch");
    await page.keyboard.down("KeyF");
    await page.waitForTimeout(1500);  // the hand's way out, at a person's pace
    await page.mouse.down();
    await page.waitForTimeout(400);
    await page.keyboard.up("KeyF");
    await untilShown(page, "Put the torch away");
    await shoot(page, "vr-desktop-torch");
    await page.mouse.up();

    // A jog on the spot, the switch, a teleport and the turns.
    await untilShown(page, "Walk");
    const before = await page.evaluate(() => cabinVr.rig().position);
    // Eastwards over the grounds, where the way is clear (the well is to the south-west).
    await mouse.aim('(() => { const e = cabinVr.eyes(); return [e[0] + 5, e[1], e[2]]; })()', "the open grounds");
    const walkFrom = await page.evaluate(() => cabinVr.rig().position);
    await page.keyboard.down("KeyW");
    await page.waitForTimeout(2300);
    await page.keyboard.up("KeyW");
    console.log("WALKED", JSON.stringify(walkFrom), JSON.stringify(await page.evaluate(() => cabinVr.rig().position)));
    await untilShown(page, "Switch how you move");
    const walked = await page.evaluate(() => cabinVr.rig().position);
    if (Math.hypot(walked[0] - walkFrom[0], walked[2] - walkFrom[2]) < 0.3) throw new Error("the arm swing did not move the player");
    await page.keyboard.press("Tab");
    await untilShown(page, "Teleport and turn");
    for (let attempt = 0; attempt < 4; ++attempt) {
      const from = await page.evaluate(() => cabinVr.rig().position);
      await mouse.by(0, 160);  // down at the floor a couple of metres ahead
      await page.keyboard.down("Space");
      await page.waitForTimeout(800);
      await page.keyboard.up("Space");
      await page.waitForTimeout(800);
      await mouse.by(0, -160);
      const to = await page.evaluate(() => cabinVr.rig().position);
      if (Math.hypot(to[0] - from[0], to[2] - from[2]) > 0.3) break;
      if (attempt === 3) throw new Error("the teleport did not move the player");
    }
    await page.keyboard.press("KeyQ");
    await page.waitForTimeout(400);
    await page.keyboard.press("KeyE");

    // The map.
    await until(page, () => cabinVr.texts().some(t => t.toLowerCase().includes("map")), null, 30 * SECONDS, "the map's instruction");
    await stepUpTo(page, mouse, 'cabinVr.part("item:Map")', "the map");
    await page.keyboard.down("KeyF");
    await page.waitForTimeout(1500);  // the hand's way out, at a person's pace
    await page.mouse.down();
    await page.waitForTimeout(400);
    await page.keyboard.up("KeyF");
    await page.waitForTimeout(1500);
    await shoot(page, "vr-desktop-map");
    await page.mouse.up();

    // The Director joins with the name on the paper; then the knock.
    await game.waitFor(/Changing state to: Hint08_KnockDoor/, 60 * SECONDS);
    await game.waitFor(/actor .*state PreScenario/, 90 * SECONDS);
    // The knocker's place: the front door's outer face at hand height.
    const door = `(() => { const d = cabinVr.reader.ofKind("renderers").find(r => r.on && /FrontDoor/.test(r.name));
                           return d ? [d.p[0], 1.45, d.p[2] + 0.1] : null; })()`;
    // Nobody came: a person steps closer and knocks again.
    for (let knock = 0; ; ++knock) {
      await stepUpTo(page, mouse, door, "the front door", 0.6 - 0.1 * knock);
      await page.keyboard.down("KeyG");
      await page.waitForTimeout(1500);
      if (knock === 0) await shoot(page, "vr-desktop-knock");
      await page.keyboard.up("KeyG");
      try {
        await game.waitFor(/director .*state ChooseScenario/, 6 * SECONDS);
        break;
      } catch (e) {
        if (knock === 2) throw e;
      }
    }
    // The knock is felt in the hand and heard, with a sound the page made itself.
    await until(page, () => cabinVr.haptics().some(h => h.hand === "left" && h.amplitude > 0), null, 5 * SECONDS, "the knock's pulse");
    await until(page, () => cabinVr.sounds().includes("door_knock"), null, 5 * SECONDS, "the knock's sound");
    const unknown = await page.evaluate(() => cabinVr.unknownSounds());
    if (unknown.length) throw new Error("sounds the page has no recipe for: " + unknown.join(", "));

    // The timeline has each step of the tutorial, in order.
    const steps = ["Tut02_PickUpTorch", "Tut03_ReleaseTorch", "Tut04_ArmMovement", "Tut05_SwitchMovement",
                   "Tut06_TeleMovement", "Hint07_PickUpMap", "Hint08_KnockDoor"];
    let at = -1;
    for (const step of steps) {
      const i = game.lines.findIndex((l, n) => n > at && l.includes("Changing state to: " + step));
      if (i < 0) throw new Error(`the tutorial's ${step} is not in the timeline after line ${at}`);
      at = i;
    }
    if (errors.length) throw new Error("the page logged errors:\n" + errors.join("\n"));
    await context.close();
  } finally {
    await game.stop();
  }
}

// --- A headset -------------------------------------------------------------------------------

// Moves the emulated controllers in the page for `seconds`: fn(t) gives each hand's WebXR pose
// ({left, right}: [x, y, z, qx, qy, qz, qw]) at t seconds, played at the page's display rate.
const moveHands = (page, fn, seconds) => page.evaluate(([body, seconds]) => new Promise(done => {
  const pose = new Function("t", body);
  const start = performance.now();
  const step = () => {
    const t = (performance.now() - start) / 1000;
    const hands = pose(Math.min(t, seconds));
    for (const side of ["left", "right"]) {
      const h = hands[side];
      if (!h) continue;
      cabinHeadset.controllers[side].position.set(h[0], h[1], h[2]);
      cabinHeadset.controllers[side].quaternion.set(h[3], h[4], h[5], h[6]);
    }
    if (t < seconds) requestAnimationFrame(step); else done();
  };
  step();
}), [`return (${fn})(t);`, seconds]);

const press = async (page, side, button, seconds = 0.3) => {
  await page.evaluate(([s, b]) => cabinHeadset.controllers[s].updateButtonValue(b, 1), [side, button]);
  await page.waitForTimeout(seconds * SECONDS);
  await page.evaluate(([s, b]) => cabinHeadset.controllers[s].updateButtonValue(b, 0), [side, button]);
};
const stick = async (page, side, x, y, seconds = 0.3) => {
  await page.evaluate(([s, x, y]) => cabinHeadset.controllers[s].updateAxes("thumbstick", x, y), [side, x, y]);
  await page.waitForTimeout(seconds * SECONDS);
  await page.evaluate(s => cabinHeadset.controllers[s].updateAxes("thumbstick", 0, 0), side);
};
const moved = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);

async function headset(browser, folder) {
  const game = new Game(folder);
  try {
    const [, url] = await game.waitFor(/the VR player's page is at (\S+)/, 60 * SECONDS);
    const context = await browser.newContext({ viewport: HEADSET_VIEW });
    await wearHeadset(context);
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", e => errors.push(e.message));
    await page.goto(url);
    await until(page, () => !document.getElementById("enter-vr").hidden, null, 20 * SECONDS, "the Enter VR button");
    await page.click("#enter-vr");
    await until(page, () => cabinVr.mode() === "xr", null, 20 * SECONDS, "the immersive-vr session");
    await game.waitFor(/a page puts the headset on/, 20 * SECONDS);
    await untilShown(page, "Before you play", 60 * SECONDS);
    await page.waitForTimeout(1000);
    await shootHeadset(page, join(artefacts, "vr-headset-warning.png"));
    // The press on the warning: the ray on its button, the trigger pulled.
    await page.evaluate(() => cabinVr.tap(cabinVr.buttons().find(p => p.endsWith("/Warning/ContinueButton"))));
    await game.waitFor(/actor .*the page presses ContinueButton/, 10 * SECONDS);
    await until(page, () => cabinVr.widgetPoint("/ActorMenu/CloseButton"), null, 30 * SECONDS, "the information panel");
    await page.evaluate(() => cabinVr.tap(cabinVr.buttons().find(p => p.endsWith("/ActorMenu/CloseButton"))));

    // The torch off the crate: the right controller put where it lies, the grip squeezed.
    await untilShown(page, "Pick up the torch");
    await page.evaluate(() => {
      const at = cabinVr.toTracking(cabinVr.part("item:Torch"));
      const right = cabinHeadset.controllers.right;
      right.position.set(at[0], at[1], at[2]);
      cabinHeadset.position.set(at[0] - 0.3, 1.6, at[2] + 0.3);
    });
    await page.waitForTimeout(800);
    await page.evaluate(() => cabinHeadset.controllers.right.updateButtonValue("squeeze", 1));
    await untilShown(page, "Put the torch away");
    await shootHeadset(page, join(artefacts, "vr-headset-torch.png"));
    await page.evaluate(() => cabinHeadset.controllers.right.updateButtonValue("squeeze", 0));

    // Back on the belt: a jog on the spot, both triggers held, the arms swinging as a
    // person's do (opposite, not quite even).
    await untilShown(page, "Walk");
    await game.waitFor(/Changing state to: Tut04_ArmMovement/, 10 * SECONDS);
    const rate = await page.evaluate(async () => {
      const a = cabinVr.sent(), t = performance.now();
      await new Promise(r => setTimeout(r, 1000));
      return (cabinVr.sent() - a) / ((performance.now() - t) / 1000);
    });
    console.log(`  the headset's frames: ${rate.toFixed(1)} a second`);
    // Eastwards over the grounds, where the way is clear (the well is to the south-west): head
    // and hands turned that way.
    const head = await page.evaluate(() => { const p = cabinHeadset.position; return [p.x, p.y, p.z]; });
    const east = await page.evaluate(() => {
      const e = cabinVr.eyes(), a = cabinVr.toTracking(e), b = cabinVr.toTracking([e[0] + 1, e[1], e[2]]);
      return [b[0] - a[0], b[2] - a[2]];
    });
    const yaw = Math.atan2(-east[0], -east[1]);
    await page.evaluate(yaw => cabinHeadset.quaternion.set(0, Math.sin(yaw / 2), 0, Math.cos(yaw / 2)), yaw);
    const walkFrom = await page.evaluate(() => cabinVr.rig().position);
    // Not far enough yet (a slow frame, a short swing): a person jogs on a little more.
    for (let attempt = 0; !(await shown(page, "Switch how you move")); ++attempt) {
      if (attempt === 3) throw new Error("the arm swing did not move the player on; the panels read: " + JSON.stringify(await texts(page)));
      for (const side of ["left", "right"]) await page.evaluate(s => cabinHeadset.controllers[s].updateButtonValue("trigger", 1), side);
      await moveHands(page, `t => {
        const [x, y, z] = [${head}], yaw = ${yaw};
        const ax = -Math.sin(yaw), az = -Math.cos(yaw), sx = -az, sz = ax;  // ahead, and to the right
        const q = [0, Math.sin(yaw / 2), 0, Math.cos(yaw / 2)];
        const swing = 0.15 * Math.sin(t * 2 * Math.PI * 1.4), uneven = 0.02 * Math.sin(t * 5.3);
        const at = (side, along, up) => [x + side * 0.2 * sx + (0.2 + along) * ax, y - 0.5 + up, z + side * 0.2 * sz + (0.2 + along) * az];
        return { left: [...at(-1, swing, uneven), ...q], right: [...at(1, -swing * 0.9, -uneven), ...q] };
      }`, 2.5);
      for (const side of ["left", "right"]) await page.evaluate(s => cabinHeadset.controllers[s].updateButtonValue("trigger", 0), side);
      await page.waitForTimeout(1000);
    }
    const walked = await page.evaluate(() => cabinVr.rig().position);
    if (moved(walked, walkFrom) < 0.3) throw new Error("the arm swing did not move the player");

    // B switches to teleporting; the right stick pushed ahead aims at the floor, let go jumps.
    await press(page, "right", "b-button");
    await untilShown(page, "Teleport and turn");
    const jumpFrom = await page.evaluate(() => cabinVr.rig().position);
    await page.evaluate(([x, y, z]) => {
      const pitch = Math.atan2(y - 0.5, 2.0);  // down at the floor two metres ahead
      const right = cabinHeadset.controllers.right;
      right.position.set(x + 0.2, y - 0.5, z - 0.2);
      right.quaternion.set(-Math.sin(pitch / 2), 0, 0, Math.cos(pitch / 2));
    }, head);
    await stick(page, "right", 0, -1, 0.8);
    await page.waitForTimeout(600);
    const jumped = await page.evaluate(() => cabinVr.rig().position);
    if (moved(jumped, jumpFrom) < 0.3) throw new Error("the teleport did not move the player");
    const turnFrom = await page.evaluate(() => cabinVr.rig().rotation);
    await stick(page, "right", -1, 0);
    await page.waitForTimeout(400);
    const turned = await page.evaluate(() => cabinVr.rig().rotation);
    if (Math.abs(turned.reduce((sum, v, i) => sum + v * turnFrom[i], 0)) > 0.999) throw new Error("the stick did not turn the player");
    await stick(page, "right", 1, 0);

    // The map off the crate, held up before the eyes.
    await until(page, () => cabinVr.texts().some(t => t.toLowerCase().includes("map")), null, 30 * SECONDS, "the map's instruction");
    // A few steps about the play area to the crate, at a walk, then the hand on the map.
    await page.evaluate(() => new Promise(done => {
      const at = cabinVr.toTracking(cabinVr.part("item:Map"));
      const from = { x: cabinHeadset.position.x, z: cabinHeadset.position.z };
      const to = [at[0] - 0.3, 1.6, at[2] + 0.3];
      const seconds = Math.max(0.5, Math.hypot(to[0] - from.x, to[2] - from.z) / 0.8), start = performance.now();
      const step = () => {
        const f = Math.min(1, (performance.now() - start) / 1000 / seconds);
        cabinHeadset.position.set(from.x + (to[0] - from.x) * f, 1.6, from.z + (to[2] - from.z) * f);
        if (f < 1) requestAnimationFrame(step); else done();
      };
      step();
    }));
    for (let attempt = 0; ; ++attempt) {
      await page.evaluate(() => {
        const at = cabinVr.toTracking(cabinVr.part("item:Map"));
        cabinHeadset.controllers.right.quaternion.set(0, 0, 0, 1);
        cabinHeadset.controllers.right.position.set(at[0], at[1], at[2]);
      });
      await page.waitForTimeout(800);
      await page.evaluate(() => cabinHeadset.controllers.right.updateButtonValue("squeeze", 1));
      try {
        await game.waitFor(/Item: OnGrab Map/, 4 * SECONDS);
        break;
      } catch (e) {
        // Missed it: open the hand and reach again, as a person would.
        if (attempt === 2) throw e;
        await page.evaluate(() => cabinHeadset.controllers.right.updateButtonValue("squeeze", 0));
        await page.waitForTimeout(400);
      }
    }
    await page.evaluate(() => {
      // Up in front of the face, tilted towards the eyes.
      const h = cabinHeadset.position, tilt = -0.6;
      cabinHeadset.quaternion.set(Math.sin(-0.25), 0, 0, Math.cos(-0.25));
      cabinHeadset.controllers.right.position.set(h.x + 0.05, h.y - 0.3, h.z - 0.35);
      cabinHeadset.controllers.right.quaternion.set(Math.sin(tilt / 2), 0, 0, Math.cos(tilt / 2));
    });
    await page.waitForTimeout(1200);
    await shootHeadset(page, join(artefacts, "vr-headset-map.png"));
    await page.evaluate(() => cabinHeadset.controllers.right.updateButtonValue("squeeze", 0));

    // The timeline has each step, in order, and both turns.
    const steps = ["Tut02_PickUpTorch", "Tut03_ReleaseTorch", "Tut04_ArmMovement", "Tut05_SwitchMovement",
                   "Tut06_TeleMovement", "Hint07_PickUpMap"];
    let at = -1;
    for (const step of steps) {
      const i = game.lines.findIndex((l, n) => n > at && l.includes("Changing state to: " + step));
      if (i < 0) throw new Error(`the tutorial's ${step} is not in the timeline after line ${at}`);
      at = i;
    }
    if (game.lines.some(l => /actor .*state EndGame/.test(l))) throw new Error("the tutorial's moves ended the game");
    console.log(`  jog ${moved(walked, walkFrom).toFixed(2)} m, teleport ${moved(jumped, jumpFrom).toFixed(2)} m, a turn ${JSON.stringify(turnFrom)} -> ${JSON.stringify(turned)}`);
    if (errors.length) throw new Error("the page logged errors:\n" + errors.join("\n"));
    await context.close();
  } finally {
    await game.stop();
  }
}

const chromiumPath = findChromium();
if (!chromiumPath) {
  console.log("skipped: no Chromium on PATH (install Debian's chromium, or set CHROMIUM)");
  process.exit(77);
}
const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--disable-quic",
         "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--autoplay-policy=no-user-gesture-required"],
});
const cases = { desktop, headset };
const only = process.env.CABIN_VR_CASE;
let failed = 0, passed = 0;
for (const [name, run] of Object.entries(cases)) {
  if (only && only !== name) continue;
  const folder = mkdtempSync(join(tmpdir(), `cabin-vr-${name}-`));
  const started = Date.now();
  try {
    await run(browser, folder);
    ++passed;
    console.log(`ok ${name} (${((Date.now() - started) / SECONDS).toFixed(1)} s)`);
  } catch (e) {
    ++failed;
    console.log(`FAILED ${name}: ${e.stack || e}`);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
await browser.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
