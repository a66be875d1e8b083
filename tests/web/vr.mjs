// Browser tests of the VR player's page (web/vr) in an emulated headset, against
// `cabin play --vr-web` (the Director by its autopilot):
//   headset  the page enters immersive-vr on an emulated Meta Quest 3 (iwer, installed over the
//            browser's own WebXR); the warning and the information panel are pressed, and
//            scripted controller poses and buttons take the torch off the crate and put it on the
//            belt, jog on the spot, switch to teleporting, teleport and turn, and hold the map up
//            before the eyes, drawn in the hand (the tutorial's steps in order in the timeline);
//            every text on the panels in sight is tall enough to read from where the player stands.
// The desktop player is vr_desktop.mjs; a whole game through the emulated headset vr_game.mjs.
// Screenshots go to the artefacts folder.
//
//   node vr.mjs CABIN_EXECUTABLE CONTENT_FOLDER ARTEFACTS_FOLDER
// Exits 0 when every case passes, 1 on a failure, 77 when no Chromium is installed.
import { join } from "node:path";
import { HEADSET_VIEW, shootHeadset, wearHeadset } from "./headset.mjs";
import { Game, SECONDS, artefacts, until, untilShown, texts, shown, runCases } from "./vr_harness.mjs";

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
// Every text on the panels in sight is tall enough to read from where the player stands: its em
// at least LEGIBLE degrees (a headset shows about 20 pixels a degree).
const LEGIBLE = 1.2;
async function legible(page, what) {
  const sizes = await page.evaluate(() => cabinVr.textSizes());
  if (!sizes.length) throw new Error(`${what}: no text on the panels`);
  const smallest = sizes.reduce((a, b) => (b.degrees < a.degrees ? b : a));
  console.log(`  ${what}: ${sizes.length} texts, the smallest ${smallest.degrees.toFixed(2)} degrees ("${smallest.text}" at ${smallest.distance.toFixed(2)} m)`);
  const small = sizes.filter(t => t.degrees < LEGIBLE);
  if (small.length) throw new Error(`${what}: texts too small to read: ` + small.map(t => `"${t.text}" ${t.degrees.toFixed(2)} degrees at ${t.distance.toFixed(2)} m`).join("; "));
}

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
    await legible(page, "the warning");
    await shootHeadset(page, join(artefacts, "vr-headset-warning.png"));
    // The press on the warning: the ray on its button, the trigger pulled.
    await page.evaluate(() => cabinVr.tap(cabinVr.buttons().find(p => p.endsWith("/Warning/ContinueButton"))));
    await game.waitFor(/actor .*the page presses ContinueButton/, 10 * SECONDS);
    await until(page, () => cabinVr.widgetPoint("/ActorMenu/CloseButton"), null, 30 * SECONDS, "the information panel");
    await page.waitForTimeout(1000);
    await legible(page, "the information panel");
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
    await legible(page, "the tutorial's notes");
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
      // Short of its middle, towards the near edge, the hand turned the way the map's top points,
      // as a hand picks up a sheet to read it.
      await page.evaluate(() => {
        const { p, q } = cabinVr.trackingPose("item:Map");
        const [x, y, z, w] = q;  // the map's top (-Z here) turned by q
        const top = [-(2 * (x * z + w * y)), -(2 * (y * z - w * x)), -(1 - 2 * (x * x + y * y))];
        const yaw = Math.atan2(-top[0], -top[2]);
        cabinHeadset.controllers.right.quaternion.set(0, Math.sin(yaw / 2), 0, Math.cos(yaw / 2));
        cabinHeadset.controllers.right.position.set(p[0] - 0.05 * top[0], p[1], p[2] - 0.05 * top[2]);
      });
      await page.waitForTimeout(800);
      await page.evaluate(() => cabinHeadset.controllers.right.updateButtonValue("squeeze", 1));
      try {
        await game.waitFor(/Item: OnGrab Map/, 4 * SECONDS);
        break;
      } catch (e) {
        // Missed it: open the hand and reach again, as a person would.
        if (attempt === 2) {
          const seen = await page.evaluate(() => ({ map: cabinVr.trackingPose("item:Map"), hand: cabinVr.trackingPose("rightHand") }));
          throw new Error(`${e.message.split("\n")[0]}; where they were: ${JSON.stringify(seen)}`);
        }
        await page.evaluate(() => cabinHeadset.controllers.right.updateButtonValue("squeeze", 0));
        await page.waitForTimeout(400);
      }
    }
    // Held up before the eyes to be read: the hand a little below the eyes and in front, the
    // map's face tilted back towards them, the head looking down at it.
    await page.evaluate(() => new Promise(done => {
      const h = cabinHeadset.position, c = cabinHeadset.controllers.right;
      const from = { x: c.position.x, y: c.position.y, z: c.position.z };
      const to = { x: h.x + 0.02, y: h.y - 0.2, z: h.z - 0.3 }, tilt = Math.PI / 3, look = -0.2;
      const start = performance.now();
      const step = () => {
        const f = Math.min(1, (performance.now() - start) / 900);
        c.position.set(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, from.z + (to.z - from.z) * f);
        c.quaternion.set(Math.sin((tilt * f) / 2), 0, 0, Math.cos((tilt * f) / 2));
        cabinHeadset.quaternion.set(Math.sin((look * f) / 2), 0, 0, Math.cos((look * f) / 2));
        if (f < 1) requestAnimationFrame(step); else done();
      };
      step();
    }));
    // The eyes on it, as a person reading looks at what they read.
    const inSight = v => v && v.offAxis < 15 && v.facing > 0.8;
    let map = null;
    for (let i = 0, turnedOver = false; i < 50 && !inSight(map); ++i) {
      if (i) await page.waitForTimeout(200);
      if (map && map.facing < -0.5 && !turnedOver) {
        // Its back to the eyes (it lay the other way up on the crate): the sheet turned over in
        // the hand, as a person would.
        turnedOver = true;
        await page.evaluate(() => {
          const tilt = Math.PI / 3;
          cabinHeadset.controllers.right.quaternion.set(0, -Math.sin(tilt / 2), Math.cos(tilt / 2), 0);
        });
        await page.waitForTimeout(400);
      }
      map = await page.evaluate(() => {
        const v = cabinVr.panelView("/Map/HintDisplay");
        if (!v) return null;
        const [x, y, z] = cabinVr.toTracking(v.at), h = cabinHeadset.position;
        const dx = x - h.x, dy = y - h.y, dz = z - h.z;
        const yaw = Math.atan2(-dx, -dz), pitch = Math.atan2(dy, Math.hypot(dx, dz));
        const [cy, sy, cp, sp] = [Math.cos(yaw / 2), Math.sin(yaw / 2), Math.cos(pitch / 2), Math.sin(pitch / 2)];
        cabinHeadset.quaternion.set(cy * sp, sy * cp, -sy * sp, cy * cp);
        return v;
      });
    }
    // In sight, big and square on enough to read: the plan's room names are drawn 11 mm tall.
    if (!inSight(map)) {
      const seen = await page.evaluate(() => ({ map: cabinVr.part("item:Map"), hand: cabinVr.part("rightHand"), eyes: cabinVr.eyes() }));
      throw new Error(`the map is not held up before the eyes: ${JSON.stringify(map)} ${JSON.stringify(seen)}\n` +
                      game.lines.filter(l => /Map|Grab|Release|VR PAGE/.test(l)).slice(-15).join("\n"));
    }
    console.log(`  the map in hand: ${map.degreesWide.toFixed(1)} degrees wide at ${map.distance.toFixed(2)} m, ` +
                `${map.offAxis.toFixed(1)} degrees off the line of sight, facing ${map.facing.toFixed(2)}`);
    if (map.degreesWide < 20) throw new Error("the map in hand is too small to read: " + JSON.stringify(map));
    await page.waitForTimeout(600);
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

await runCases({ headset });
