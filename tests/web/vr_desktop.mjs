// Browser test of the VR player's page (web/vr) in its desktop mode, against
// `cabin play --vr-web` (the Director by its autopilot):
//   desktop  a first-time player goes from the warning through the tutorial to the knock by
//            keys and mouse alone, aiming the view as a person would.
// Screenshots go to the artefacts folder.
//
//   node vr_desktop.mjs CABIN_EXECUTABLE CONTENT_FOLDER ARTEFACTS_FOLDER
// Exits 0 when every case passes, 1 on a failure, 77 when no Chromium is installed.
import { Game, SECONDS, VIEW, shoot, until, untilShown, runCases } from "./vr_harness.mjs";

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

await runCases({ desktop });
