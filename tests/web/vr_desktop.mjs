// Browser test of the VR player's page (web/vr) in its desktop mode, against
// `cabin play --vr-web` (the Director by its autopilot):
//   desktop  a first-time player goes from the warning through the tutorial to the knock, in
//            through the front door and to the first key by keys and mouse alone, aiming the
//            view as a person would; the key card folds out of the way after the first moves and
//            H shows every key again.
// Screenshots go to the artefacts folder.
//
//   node vr_desktop.mjs CABIN_EXECUTABLE CONTENT_FOLDER ARTEFACTS_FOLDER
// Exits 0 when every case passes, 1 on a failure, 77 when no Chromium is installed.
import { Game, SECONDS, shoot, until, untilShown, runCases } from "./vr_harness.mjs";

// Smaller than a desktop's window: software WebGL on a loaded machine draws it at a few frames a
// second, and the view is aimed a frame at a time.
const VIEW = { width: 960, height: 540 };
const say = (...words) => { if (process.env.CABIN_WEB_VERBOSE) console.log(" ", ...words); };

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

// The key card as a person sees it: its size on the screen and the keys it shows.
const keyCard = page => page.evaluate(() => {
  const card = document.getElementById("keys"), box = card.getBoundingClientRect();
  const keys = [...card.querySelectorAll("dt")].filter(dt => dt.getClientRects().length > 0).map(dt => dt.textContent);
  return { folded: keys.length === 0, width: box.width, height: box.height, keys };
});

const flatDistance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);

// Steps about the play area (Shift + W) to stand on a floor point (given at eye height), looking
// past it the way the step goes: a point under the eyes cannot be aimed at.
async function stepTo(page, mouse, point, what, within = 0.2) {
  for (let i = 0; i < 20; ++i) {
    const eyes = await page.evaluate(() => cabinVr.eyes());
    const d = flatDistance(point, eyes);
    if (d <= within) return;
    const far = Math.max(1, 1.5 / d);
    await mouse.aim(JSON.stringify([eyes[0] + (point[0] - eyes[0]) * far, eyes[1], eyes[2] + (point[2] - eyes[2]) * far]), what);
    await page.keyboard.down("Shift");
    await page.keyboard.down("KeyW");
    await page.waitForTimeout(Math.min(600, (d - within / 2) / 0.9 * SECONDS + 30));
    await page.keyboard.up("KeyW");
    await page.keyboard.up("Shift");
  }
  throw new Error(`could not step to ${what}`);
}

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

// Walks (W: the arms swing) towards a floor point until within `within` metres; false when the
// way is blocked. Re-aims between strides, as a person glances up.
async function walkTo(page, mouse, point, what, within = 0.5) {
  let still = 0;
  for (let i = 0; i < 40; ++i) {
    const eyes = await page.evaluate(() => cabinVr.eyes());
    const left = flatDistance(point, eyes);
    if (left <= within) return true;
    await mouse.aim(JSON.stringify([point[0], eyes[1], point[2]]), what);
    // A stride carries on a third of a metre as it coasts to a stop: the last bit is a step.
    const stepping = left < 0.8;
    if (stepping) await page.keyboard.down("Shift");
    await page.keyboard.down("KeyW");
    await page.waitForTimeout(stepping ? left / 0.9 * SECONDS : Math.min(900, Math.max(60, (left - 0.35) / 2.6 * SECONDS)));
    await page.keyboard.up("KeyW");
    if (stepping) await page.keyboard.up("Shift");
    await page.waitForTimeout(400);
    const now = await page.evaluate(() => cabinVr.eyes());
    say(`walking to ${what}: ${eyes.map(v => v.toFixed(2))} -> ${now.map(v => v.toFixed(2))}`);
    if (flatDistance(now, eyes) < 0.05) { if (++still >= 3) return false; } else still = 0;
  }
  return false;
}

// After the knock: the story begins and the front door opens; the torch off the belt, in through
// the door, the kitchen door opened by its handle, and the key the torch lights taken.
async function firstKey(page, mouse, game) {
  // The story opens the door; the knock's message may have faded by then on a loaded machine.
  await game.waitFor(/actor .*Open Door: Front/, 60 * SECONDS);
  await game.waitFor(/actor .*says ".*find the first key/, 5 * SECONDS);

  // A step back from the door first: a hand closing by its handle would swing it shut again.
  await page.keyboard.down("Shift");
  await page.keyboard.down("KeyS");
  await page.waitForTimeout(700);
  await page.keyboard.up("KeyS");
  await page.keyboard.up("Shift");
  // The torch off the belt into the right hand, held there (the left button stays down).
  for (let attempt = 0; ; ++attempt) {
    await mouse.aim('cabinVr.part("item:Torch")', "the torch on the belt");
    await page.keyboard.down("KeyF");
    await page.waitForTimeout(1200);
    await page.mouse.down();
    await page.waitForTimeout(400);
    await page.keyboard.up("KeyF");
    await page.waitForTimeout(800);
    say("reached for the torch on the belt");
    const held = await page.evaluate(() => {
      const t = cabinVr.part("item:Torch"), h = cabinVr.part("rightHand");
      return t && h && Math.hypot(t[0] - h[0], t[1] - h[1], t[2] - h[2]) < 0.3;
    });
    if (held) break;
    await page.mouse.up();
    if (attempt === 2) throw new Error("the torch did not come off the belt");
    await page.keyboard.press("KeyR");  // the belt may be hidden
    await page.waitForTimeout(600);
  }
  await game.waitFor(/actor .*OnGrab Torch/, 5 * SECONDS);
  say("the torch in hand; a frame takes", (await page.evaluate(() => cabinVr.frameMs())).toFixed(0), "ms");

  // Walking again, not teleporting (Tab: the tutorial ended on teleporting). A person sees the
  // doorway: a step to stand square in front of it, then in through it to the hall.
  await page.keyboard.press("Tab");
  await page.waitForTimeout(400);
  const leaf = name => page.evaluate(n => cabinVr.renderer(n), name);
  const front = await leaf("Hall/FrontDoor/Leaf");
  await stepTo(page, mouse, [front[0], 1.55, front[2] + 0.8], "the front doorway");
  if (!await walkTo(page, mouse, [front[0], 0, front[2] - 2.6], "the hall")) throw new Error("could not walk in through the front door");
  await shoot(page, "vr-desktop-hall");
  say("in the hall");

  // The kitchen door, east of the hall: up to it, the left hand on its handle, grip and let go.
  const handle = 'cabinVr.renderer("Hall/KitchenDoor/Handle")';
  await stepUpTo(page, mouse, handle, "the kitchen door's handle");
  await page.keyboard.down("KeyG");
  await page.waitForTimeout(1200);
  await page.mouse.down({ button: "right" });
  await page.waitForTimeout(400);
  await page.mouse.up({ button: "right" });
  await page.keyboard.up("KeyG");
  await game.waitFor(/actor .*Open Door: Kitchen/, 10 * SECONDS);
  say("the kitchen door open");

  // Square in front of the kitchen doorway, then through it.
  const kitchenDoor = await leaf("Hall/KitchenDoor/Leaf");
  await stepTo(page, mouse, [kitchenDoor[0] - 0.8, 1.55, kitchenDoor[2]], "the kitchen doorway");
  if (!await walkTo(page, mouse, [kitchenDoor[0] + 1.2, 0, kitchenDoor[2]], "the kitchen", 0.4))
    throw new Error("could not walk into the kitchen");
  say("in the kitchen");
  // The torch's beam shows the key: looking about for it.
  const key = `cabinVr.reader.ofKind("renderers").filter(r => r.on && r.name.split("/").length === 2 && r.name.split("/")[1].startsWith("Key"))
                 .map(r => r.p).find(p => { const at = cabinVr.screenOf(p);
                   return at && at[0] >= 0 && at[1] >= 0 && at[0] <= innerWidth && at[1] <= innerHeight; }) || null`;
  let seen = null;
  for (let turn = 0; turn < 12 && !seen; ++turn) {
    seen = await page.evaluate(key);
    if (!seen) await mouse.by(160, 0);
  }
  if (!seen) throw new Error("no key in sight in the kitchen");
  say("a key in sight at", JSON.stringify(seen));
  // Once seen, a person keeps track of where it lies.
  const keyAt = JSON.stringify(seen);
  await walkTo(page, mouse, seen, "the key", 1.2);
  // By the table's edge: the arm reaches the rest of the way.
  await stepUpTo(page, mouse, keyAt, "the key", 0.68);
  await shoot(page, "vr-desktop-key");
  await page.keyboard.down("KeyG");
  await page.waitForTimeout(1200);
  await page.mouse.down({ button: "right" });
  await page.waitForTimeout(500);
  await page.keyboard.up("KeyG");
  await untilShown(page, "You found a key");
  await page.mouse.up({ button: "right" });
  await page.mouse.up();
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
    // The key card is open at first, listing every key.
    const firstCard = await keyCard(page);
    if (firstCard.folded || firstCard.keys.length < 13) throw new Error("the key card at the start: " + JSON.stringify(firstCard));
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
    // After the first moves the card has folded out of the view; H opens it again, every key
    // still on it, and folds it.
    const folded = await keyCard(page);
    if (!folded.folded || folded.width * folded.height > 0.03 * VIEW.width * VIEW.height)
      throw new Error("the key card after the first moves covers the view: " + JSON.stringify(folded));
    await page.keyboard.press("KeyH");
    const opened = await keyCard(page);
    if (opened.folded || JSON.stringify(opened.keys) !== JSON.stringify(firstCard.keys))
      throw new Error("H did not show every key again: " + JSON.stringify(opened));
    await page.keyboard.press("KeyH");
    if (!(await keyCard(page)).folded) throw new Error("H did not fold the key card");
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
    // The knocker on the front door's outer face.
    const knocker = 'cabinVr.renderer("Hall/FrontDoor/Knocker/Ring")';
    // Nobody came: a person steps closer and knocks again.
    for (let knock = 0; ; ++knock) {
      await stepUpTo(page, mouse, knocker, "the knocker", 0.6 - 0.1 * knock);
      await page.keyboard.down("KeyG");
      await page.waitForTimeout(1500);
      say("knocking: the hand at", JSON.stringify(await page.evaluate(() => cabinVr.part("leftHand"))), "the knocker at",
          JSON.stringify(await page.evaluate(knocker)));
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
    await firstKey(page, mouse, game);

    if (errors.length) throw new Error("the page logged errors:\n" + errors.join("\n"));
    await context.close();
  } finally {
    await game.stop();
  }
}

await runCases({ desktop });
