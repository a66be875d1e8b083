// Browser tests of the VR player's page (web/vr) in an emulated headset, against
// `cabin play --vr-web` (the Director by its autopilot):
//   headset  the page enters immersive-vr on an emulated Meta Quest 3 (iwer, installed over the
//            browser's own WebXR); the warning and the information panel are pressed, and
//            scripted controller poses and buttons take the torch off the crate and put it on the
//            belt.
// Screenshots go to the artefacts folder.
//
//   node vr.mjs CABIN_EXECUTABLE CONTENT_FOLDER ARTEFACTS_FOLDER
// Exits 0 when every case passes, 1 on a failure, 77 when no Chromium is installed.
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { Game, SECONDS, VIEW, shoot, until, untilShown, runCases } from "./vr_harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));

// --- A headset -------------------------------------------------------------------------------

async function headset(browser, folder) {
  const game = new Game(folder);
  try {
    const [, url] = await game.waitFor(/the VR player's page is at (\S+)/, 60 * SECONDS);
    const context = await browser.newContext({ viewport: VIEW });
    // The emulated headset, over the browser's own WebXR, before the page's scripts run.
    await context.addInitScript({ path: join(here, "node_modules/iwer/build/iwer.min.js") });
    await context.addInitScript(() => {
      const device = new IWER.XRDevice(IWER.metaQuest3);
      device.installRuntime({ forceInstall: true });
      window.cabinHeadset = device;
    });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", e => errors.push(e.message));
    await page.goto(url + "?xrscale=0.15");  // software WebGL draws a full headset's view slowly
    await until(page, () => !document.getElementById("enter-vr").hidden, null, 20 * SECONDS, "the Enter VR button");
    await page.click("#enter-vr");
    await until(page, () => cabinVr.mode() === "xr", null, 20 * SECONDS, "the immersive-vr session");
    await game.waitFor(/a page puts the headset on/, 20 * SECONDS);
    await untilShown(page, "Before you play", 60 * SECONDS);
    await page.waitForTimeout(1000);
    await shoot(page, "vr-headset-warning");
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
    await shoot(page, "vr-headset-torch");
    await page.evaluate(() => cabinHeadset.controllers.right.updateButtonValue("squeeze", 0));

    // Back on the belt: the tutorial goes on to walking.
    await untilShown(page, "Walk");
    await game.waitFor(/Changing state to: Tut04_ArmMovement/, 10 * SECONDS);

    if (errors.length) throw new Error("the page logged errors:\n" + errors.join("\n"));
    await context.close();
  } finally {
    await game.stop();
  }
}

await runCases({ headset });
