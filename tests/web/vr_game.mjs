// A whole game won with the VR player's input passing through the VR page, in the system's
// Chromium: `cabin play --vr-web 0 --vr-web-autopilot` sends what the VR autopilot's head, hands
// and buttons do to the page; the bridge (headset.mjs) plays it into the emulated Meta Quest 3
// (iwer); the page's immersive-vr session sends its frames back, and those are all the game
// sees. The game must go from the warning through the tutorial (each step in order in the
// timeline: the torch, the jog, the switch, the teleport and turns, the map) to "You escaped";
// a haptic pulse the game sends reaches the emulated controller; every sound the game starts is
// played by the page, none unknown. Screenshots of the headset's view go to the artefacts folder.
//
//   CABIN_VR_GAME=1 node vr_game.mjs CABIN_EXECUTABLE CONTENT_FOLDER ARTEFACTS_FOLDER
// Exits 0 when the game is won so, 1 on a failure, 77 when no Chromium is installed or when
// CABIN_VR_GAME is not set.
// CABIN_VR_CPU_SLOWDOWN=N slows the page's processor N times (Chromium's throttling), to try
// the game at the pace of a small machine's headset frames.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchChromium } from "./browser.mjs";
import { HEADSET_VIEW, shootHeadset, wearHeadset } from "./headset.mjs";
import { Game, SECONDS, artefacts } from "./vr_harness.mjs";

// A game takes about a minute of game time; through the page, 70-100 s at light load and up to
// three minutes on a machine loaded many times over.
const GAME_SECONDS = 360;

// On a loaded machine the page draws fewer frames and the autopilot, playing at the wall clock,
// still loses its way over a key now and then: the run is asked for, not part of every test run.
if (!process.env.CABIN_VR_GAME) {
  console.log("skipped: set CABIN_VR_GAME=1 to play a whole game through the emulated headset");
  process.exit(77);
}
const browser = await launchChromium(["--autoplay-policy=no-user-gesture-required"]);
const folder = mkdtempSync(join(tmpdir(), "cabin-vr-game-"));
const game = new Game(folder, ["--vr-web-autopilot"]);
const { lines, exited, proc: play } = game;
const waitFor = (pattern, timeout) => game.waitFor(pattern, timeout);
const started = Date.now();
let failure = null;
try {
  const [, url] = await waitFor(/the VR player's page is at (\S+)/, 60 * SECONDS);
  const context = await browser.newContext({ viewport: HEADSET_VIEW });
  await wearHeadset(context);
  const page = await context.newPage();
  const slowdown = Number(process.env.CABIN_VR_CPU_SLOWDOWN || 0);
  if (slowdown > 1) await (await context.newCDPSession(page)).send("Emulation.setCPUThrottlingRate", { rate: slowdown });
  const errors = [];
  page.on("pageerror", e => errors.push(e.message));
  page.on("console", m => { if (m.type() === "error" || m.type() === "warning") errors.push(m.text()); });
  await page.goto(url);
  await page.waitForFunction(() => !document.getElementById("enter-vr").hidden, null, { timeout: 20 * SECONDS });
  await page.click("#enter-vr");
  await page.waitForFunction(() => cabinVr.mode() === "xr", null, { timeout: 20 * SECONDS });
  await waitFor(/a page puts the headset on/, 20 * SECONDS);

  // The autopilot's presses come back through the page.
  await waitFor(/actor .*the page presses ContinueButton/, 30 * SECONDS);
  const rate = await page.evaluate(async () => {
    const a = cabinVr.sent(), t = performance.now();
    await new Promise(r => setTimeout(r, 2000));
    return (cabinVr.sent() - a) / ((performance.now() - t) / 1000);
  });
  console.log(`the headset's frames: ${rate.toFixed(1)} a second`);

  // Screenshots at the moments a person would remember, while the game goes on.
  const shots = [
    [/actor .*holds a trigger and swings the arms/, "vr-game-jog"],
    [/actor .*steps inside/, "vr-game-hall"],
    // The hand closed on it: the head has turned to it, in the torch's light.
    [/actor .*picks up the key/, "vr-game-key"],
  ];
  const shooting = (async () => {
    for (const [pattern, name] of shots) {
      await waitFor(pattern, GAME_SECONDS * SECONDS);
      await shootHeadset(page, join(artefacts, name + ".png"));
    }
  })().catch(() => {});

  // The end screen as the page shows it (the page goes offline when the game ends).
  const ending = page.waitForFunction(() => cabinVr.texts().some(t => t.includes("You escaped")), null,
                                      { timeout: GAME_SECONDS * SECONDS, polling: 50 });
  ending.catch(() => {});  // awaited below, once the game says it ended
  if (process.env.CABIN_WEB_VERBOSE) {
    const trace = setInterval(() => page.evaluate(() => [cabinVr.eyes(), cabinVr.sent()]).then(
      ([e, n]) => console.log(`  [page] eyes ${e.map(v => v.toFixed(2)).join(", ")}, ${n} frames sent`)).catch(() => {}), 1000);
    exited.then(() => clearInterval(trace));
  }
  await waitFor(/actor .*shows VR_End/, GAME_SECONDS * SECONDS);
  await ending;
  // Once the game closes, the page's tries to reconnect are not faults.
  const inGame = errors.slice();
  await shootHeadset(page, join(artefacts, "vr-game-end.png"));
  const code = await Promise.race([exited, new Promise(r => setTimeout(() => r("still running"), 30 * SECONDS))]);
  if (code !== 0) throw new Error(`cabin play ended with ${code}\n` + lines.slice(-30).join("\n"));
  if (!lines.some(l => /play: 1 game played, each won/.test(l))) throw new Error("the game was not won");
  await shooting;

  // The tutorial's steps, in order, each done with the hands the page carried.
  const steps = ["Tut02_PickUpTorch", "Tut03_ReleaseTorch", "Tut04_ArmMovement", "Tut05_SwitchMovement",
                 "Tut06_TeleMovement", "Hint07_PickUpMap", "Hint08_KnockDoor"];
  let at = -1;
  for (const step of steps) {
    const i = lines.findIndex((l, n) => n > at && l.includes("Changing state to: " + step));
    if (i < 0) throw new Error(`the tutorial's ${step} is not in the timeline after line ${at}`);
    at = i;
  }
  for (const what of ["swings the arms", "presses B to switch", "aims the right stick", "turns left", "turns right"])
    if (!lines.some(l => l.includes(what))) throw new Error(`the autopilot never ${what}`);

  // Felt in the emulated controller: the pulse the page was sent reached iwer's actuator.
  const pulses = await page.evaluate(() => cabinHeadsetBridge.pulses());
  const felt = await page.evaluate(() => cabinVr.haptics().filter(h => h.amplitude > 0).map(h => h.hand));
  if (!felt.length) throw new Error("the game sent no haptic pulse");
  for (const hand of new Set(felt))
    if (!pulses[hand] || !(pulses[hand].value > 0)) throw new Error(`the ${hand} controller never vibrated: ${JSON.stringify(pulses)}`);

  // Every sound the game started, played by the page.
  const begun = new Map();
  for (const l of lines) {
    const m = l.match(/actor\s+sound "([^"]+)" starts/);
    if (m) begun.set(m[1], (begun.get(m[1]) || 0) + 1);
  }
  const played = await page.evaluate(() => cabinVr.sounds());
  const unknown = await page.evaluate(() => cabinVr.unknownSounds());
  const counts = new Map();
  for (const clip of played) counts.set(clip, (counts.get(clip) || 0) + 1);
  const missed = [...begun].filter(([clip, n]) => (counts.get(clip) || 0) < n).map(([clip, n]) => `${clip} (${counts.get(clip) || 0} of ${n})`);
  console.log(`sounds the game started: ${[...begun].map(([c, n]) => `${c} x${n}`).join(", ")}`);
  if (!begun.size) throw new Error("the game started no sound");
  if (missed.length) throw new Error("sounds the game started and the page did not play: " + missed.join(", "));
  if (unknown.length) throw new Error("sounds the page has no recipe for: " + unknown.join(", "));
  const dropped = lines.filter(l => l.includes("VR PAGE: dropped"));
  if (dropped.length) throw new Error("the game dropped the page's frames:\n" + dropped.join("\n"));
  if (inGame.length) throw new Error("the page logged errors:\n" + inGame.join("\n"));
  await context.close();
} catch (e) {
  failure = e;
} finally {
  if (play.exitCode === null) play.kill("SIGTERM");
  await exited;
  await browser.close();
  rmSync(folder, { recursive: true, force: true });
}
if (failure) {
  // What the player was doing, without the game's own chatter.
  const story = lines.filter(l => /^\s*[\d.]+ s  actor /.test(l) && !/ (sound|scare) "/.test(l));
  console.log("the VR player's last doings:\n" + story.slice(-25).join("\n"));
  console.log(`FAILED the whole game through the headset: ${failure.stack || failure}`);
  process.exit(1);
}
console.log(`ok the whole game through the headset (${((Date.now() - started) / SECONDS).toFixed(1)} s)`);
process.exit(0);
