// Browser tests of the web pages: the system's Chromium (software WebGL), driven by
// playwright-core, against `cabin play --web` (a phone page playing the Director's way in),
// `cabin play --web --web-watch` (a whole game watched on the console, its feeds drawn from the
// scene stream, and the spectator's /view) and `cabin director --web` with a room server and
// `cabin actor`. Screenshots go to the artefacts folder.
//
//   node run.mjs CABIN_EXECUTABLE CONTENT_FOLDER ARTEFACTS_FOLDER
// Exits 0 when every case passes, 1 on a failure, 77 when no Chromium is installed.
import { execFileSync } from "node:child_process";
import { Child as SharedChild } from "./child.mjs";
import { mkdirSync, mkdtempSync, rmSync, existsSync } from "node:fs";
import { createSocket } from "node:dgram";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { launchChromium } from "./browser.mjs";
import { join } from "node:path";

const [cabin, content, artefacts] = process.argv.slice(2);
if (!cabin || !content || !artefacts) {
  console.error("usage: node run.mjs CABIN CONTENT ARTEFACTS");
  process.exit(2);
}
mkdirSync(artefacts, { recursive: true });
const PHONE = { width: 390, height: 844 };
const DESKTOP = { width: 1280, height: 720 };
const SECONDS = 1000;


// A child process whose output lines can be awaited.
class Child extends SharedChild {
  constructor(name, args) { super(name, cabin, args); }
}

function freeUdpPort() {
  return new Promise(resolve => {
    const socket = createSocket("udp4");
    socket.bind(0, "127.0.0.1", () => { const { port } = socket.address(); socket.close(() => resolve(port)); });
  });
}

function freeTcpPort() {
  return new Promise(resolve => {
    const server = createServer();
    server.listen(0, "127.0.0.1", () => { const { port } = server.address(); server.close(() => resolve(port)); });
  });
}

async function shoot(page, name) {
  await page.screenshot({ path: join(artefacts, name + ".png") });
}

// What a person reads on the page: the drawn texts.
async function shownTexts(page) {
  return page.$$eval("#stage .Text", els => els.map(e => e.textContent));
}

async function expectText(page, text, timeout = 15 * SECONDS) {
  await page.locator("#stage .Text", { hasText: text }).first().waitFor({ state: "visible", timeout });
}

// A tap where the label is drawn, as a finger would land on it.
async function tapLabel(page, label) {
  const target = page.locator("#stage .Text", { hasText: new RegExp(`^${label}$`) }).first();
  await target.waitFor({ state: "visible", timeout: 15 * SECONDS });
  const box = await target.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

function insideViewport(box, viewport) {
  return box.x >= -1 && box.y >= -1 && box.x + box.width <= viewport.width + 1 && box.y + box.height <= viewport.height + 1;
}

// Warning, the how-to-play pages, the join screen: a first-time Director's way in.
async function walkToJoin(page, prefix) {
  await expectText(page, "Before you play", 60 * SECONDS);
  await shoot(page, `${prefix}-warning`);
  await tapLabel(page, "I understand");
  await expectText(page, "You are the Director");
  await shoot(page, `${prefix}-how-to-play`);
  for (let i = 0; i < 5; ++i) {
    const texts = await shownTexts(page);
    if (texts.some(t => t.startsWith("Type the room name"))) break;
    await tapLabel(page, "Next");
    await page.waitForTimeout(400);
  }
  await expectText(page, "Type the room name the Actor reads to you.");
  await shoot(page, `${prefix}-join`);
}

async function joinRoom(page, room, prefix) {
  const input = page.locator("#stage .InputField input").first();
  await input.tap();
  await input.pressSequentially(room, { delay: 40 });
  await page.waitForFunction(name => window.cabinPage.widgets().some(w => w.kind === "InputField" && w.text === name), room,
                             { timeout: 10 * SECONDS });
  await shoot(page, `${prefix}-join-typed`);
  await tapLabel(page, "Join");
}

// Holds the first scare that can fire for 0.6 s: its description shows and no scare plays.
// Returns the scare's button path and title.
async function holdAScare(page, play) {
  const button = await page.evaluate(() => {
    const w = window.cabinPage.widgets();
    const b = w.find(d => d.kind === "Button" && d.interactable && /TriggerButtons\/Trigger\d+$/.test(d.path));
    if (!b) return null;
    const title = w.find(d => d.kind === "Text" && d.path.startsWith(b.path + "/") && d.text && !/LOCKED/.test(d.text));
    return { path: b.path, title: title ? title.text : "" };
  });
  if (!button) throw new Error("no scare is ready to fire");
  const el = page.locator(`#stage [data-path="${button.path}"].Button`);
  const box = await el.boundingBox();
  const before = play.lines.length;
  // A finger held down: touch events through the page's CDP session.
  const cdp = await page.context().newCDPSession(page);
  const point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
  await page.waitForTimeout(700);
  const described = await page.evaluate(() => window.cabinPage.widgets().some(d => d.kind === "Text" && d.path.includes("DescriptionPopup") && d.text.length > 20));
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await page.waitForTimeout(1200);
  const fired = play.lines.slice(before).filter(l => /taps the scare|the page taps/.test(l) || (/scare ".*" plays/.test(l) && l.includes(button.title)));
  if (!described) throw new Error(`holding "${button.title}" showed no description`);
  if (fired.length) throw new Error(`holding "${button.title}" fired it:\n${fired.join("\n")}`);
  return button;
}

async function rotates(page, prefix) {
  const before = await page.evaluate(() => window.cabinPage.widgets().length);
  await page.setViewportSize({ width: PHONE.height, height: PHONE.width });
  await page.waitForTimeout(300);
  const landscape = await page.locator("#stage").boundingBox();
  if (!insideViewport(landscape, { width: PHONE.height, height: PHONE.width }))
    throw new Error(`landscape: the screen is drawn outside the page: ${JSON.stringify(landscape)}`);
  await shoot(page, `${prefix}-landscape`);
  await page.setViewportSize(PHONE);
  await page.waitForTimeout(300);
  const portrait = await page.locator("#stage").boundingBox();
  if (!insideViewport(portrait, PHONE)) throw new Error(`portrait: the screen is drawn outside the page: ${JSON.stringify(portrait)}`);
  if (portrait.width >= landscape.width) throw new Error("the screen did not scale to the rotated phone");
  // Held upright, the console lies along the phone: a line above it, upright, says to turn the
  // phone, clear of the console; held sideways there is no such line.
  const hint = await page.locator("#turn").boundingBox();
  if (!hint || hint.y + hint.height > portrait.y + 1) throw new Error(`portrait: no hint to turn the phone clear of the console: ${JSON.stringify(hint)}`);
  await page.setViewportSize({ width: PHONE.height, height: PHONE.width });
  await page.waitForTimeout(300);
  if (await page.locator("#turn").isVisible()) throw new Error("landscape: the hint to turn the phone still shows");
  await page.setViewportSize(PHONE);
  await page.waitForTimeout(300);
  const after = await page.evaluate(() => window.cabinPage.widgets().length);
  if (after !== before) throw new Error(`rotating changed the drawn widgets: ${before} -> ${after}`);
}

// Everything a page got wrong: failed requests, error responses, console errors, page errors.
function watchFaults(page, name) {
  const faults = [];
  page.on("pageerror", e => faults.push(`${name}: page error: ${e.message}`));
  page.on("console", m => { if (m.type() === "error") faults.push(`${name}: console error: ${m.text()}`); });
  page.on("requestfailed", r => faults.push(`${name}: request failed: ${r.url()} (${r.failure()?.errorText})`));
  page.on("response", r => { if (r.status() >= 400) faults.push(`${name}: ${r.status()} for ${r.url()}`); });
  return faults;
}

async function phonePage(browser) {
  const context = await browser.newContext({ viewport: PHONE, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  const page = await context.newPage();
  page.on("pageerror", e => { throw new Error("page error: " + e.message); });
  return { context, page };
}

// Every text a Director reads and every control they touch, as the page draws them now.
async function sizesOnPage(page) {
  return page.evaluate(() => {
    const scale = window.cabinPage.scale();
    const small = [], tight = [];
    const stage = document.getElementById("stage").getBoundingClientRect();
    for (const el of document.querySelectorAll("#stage .Text")) {
      if (!el.textContent.trim() || getComputedStyle(el).visibility === "hidden") continue;
      // A text laid out past the console's edge is cut off (or not there at all) for a person.
      const box = el.getBoundingClientRect();
      if (box.left < stage.left - 1 || box.top < stage.top - 1 || box.right > stage.right + 1 || box.bottom > stage.bottom + 1)
        small.push(`${el.textContent.slice(0, 30)}: drawn past the console's edge`);
      const px = parseFloat(getComputedStyle(el).fontSize) * scale;
      if (px < 11) small.push(`${el.textContent.slice(0, 30)}: ${px.toFixed(1)} px`);
      // Against the console's dark panels (about rgb(30, 25, 22)); a text fading out is left be.
      const [r, g, b, a = 1] = getComputedStyle(el).color.match(/[\d.]+/g).map(Number);
      const lin = v => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
      const contrast = (0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b) + 0.05) / (0.0103 + 0.05);
      if (a >= 0.3 && contrast < 4.5) small.push(`${el.textContent.slice(0, 30)}: contrast ${contrast.toFixed(1)} : 1`);
    }
    for (const el of document.querySelectorAll("#stage .Button:not(.off), #stage .touch")) {
      const b = el.getBoundingClientRect();
      if (b.width < 44 - 0.5 || b.height < 44 - 0.5) tight.push(`${el.dataset.path}: ${b.width.toFixed(0)} x ${b.height.toFixed(0)}`);
    }
    return { small, tight };
  });
}

async function expectPhoneSizes(page, where) {
  for (const viewport of [PHONE, { width: PHONE.height, height: PHONE.width }]) {
    await page.setViewportSize(viewport);
    await page.waitForTimeout(300);
    const { small, tight } = await sizesOnPage(page);
    const at = `${where} at ${viewport.width} x ${viewport.height}`;
    if (small.length) throw new Error(`${at}: texts under 11 px, too dim to read or cut off: ${small.slice(0, 5).join("; ")}`);
    if (tight.length) throw new Error(`${at}: controls under 44 x 44 px: ${tight.slice(0, 5).join("; ")}`);
    await shoot(page, `sizes-${where}-${viewport.width}x${viewport.height}`);
  }
}

// A feed that sees the VR player: the picture around where the camera's projection puts the head
// changes when the avatar is taken out of the scene.
async function avatarShowsWhereTheHeadIs(page) {
  return page.evaluate(async () => {
    const { feeds, scene } = window.cabinPage;
    const head = scene.part("head");
    if (!head || !head.on) return null;
    const frames = n => new Promise(r => { const step = () => (--n <= 0 ? r() : requestAnimationFrame(step)); requestAnimationFrame(step); });
    // Every picture that has the head well inside it (a wall may hide it from some).
    const found = [];
    for (const [el, slot] of feeds.slots) {
      const at = feeds.project(el, head.p);
      if (!at || at[0] < 0.08 || at[0] > 0.92 || at[1] < 0.08 || at[1] > 0.92) continue;
      const read = () => {
        const c = slot.canvas, x = Math.round(at[0] * c.width), y = Math.round(at[1] * c.height);
        const r = Math.max(3, Math.round(c.width / 60));
        const d = slot.ctx.getImageData(x - r, y - r, 2 * r + 1, 2 * r + 1).data;
        const g = [];
        for (let i = 0; i < d.length; i += 4) g.push(d[i + 1]);
        return g;
      };
      const shown = read();
      feeds.view.avatar.head.scale.setScalar(1e-4);
      await frames(3);
      const hidden = read();
      feeds.view.avatar.head.scale.setScalar(1);
      await frames(2);
      // Grain changes every frame: compare the window's brightest pixels.
      const top = g => g.slice().sort((a, b) => b - a).slice(0, Math.max(3, g.length >> 3)).reduce((a, b) => a + b, 0) / Math.max(3, g.length >> 3);
      found.push({ texture: slot.texture, at, shown: top(shown), hidden: top(hidden) });
    }
    found.sort((a, b) => (b.shown - b.hidden) - (a.shown - a.hidden));
    return found.length ? found[0] : null;
    return null;
  });
}

// The mean brightness of a feed's picture, after the stream turns one of its lights down: the
// message is the one a scare's light node makes the device send.
async function dimmingALightDarkensItsFeed(page) {
  return page.evaluate(async () => {
    const { feeds, scene } = window.cabinPage;
    const frames = n => new Promise(r => { const step = () => (--n <= 0 ? r() : requestAnimationFrame(step)); requestAnimationFrame(step); });
    const mean = slot => {
      const d = slot.ctx.getImageData(0, 0, slot.canvas.width, slot.canvas.height).data;
      let sum = 0;
      for (let i = 0; i < d.length; i += 4) sum += d[i + 1];
      return sum / (d.length / 4);
    };
    // Off then on again, three times, so the player moving about in the picture evens out.
    const toggle = async (slot, light, lit) => {
      const set = fields => scene.apply({ t: "sceneDiff", seq: scene.seq + 1, lights: [{ id: light.id, ...fields }] });
      let before = 0, after = 0;
      for (let k = 0; k < 3; ++k) {
        set(lit);
        await frames(3);
        before += mean(slot) / 3;
        set({ i: 0 });
        await frames(3);
        after += mean(slot) / 3;
      }
      return { before, after };
    };
    const toDevice = p => [p[0], p[1], -p[2]];
    const forwardOf = q => {
      // (0, 0, -1) turned by q.
      const [x, y, z, w] = q || [0, 0, 0, 1];
      return [-(2 * (x * z + w * y)), -(2 * (y * z - w * x)), -(1 - 2 * (x * x + y * y))];
    };
    // The strongest lamp reaching each feed's camera first (a wall may stand between a camera and
    // its nearest lamp); where none darkens its feed, a lamp is held just in front of a camera.
    // Either way the lamp is put back as the device last said.
    let tried = null;
    for (const pass of ["nearest", "held"]) {
      for (const [, slot] of feeds.slots) {
        const camera = scene.cameraFor(slot.texture);
        if (!camera || !camera.on) continue;
        let best = null, bestReach = 0;
        for (const l of scene.ofKind("lights")) {
          if (l.type !== "Point") continue;
          const d = Math.hypot(l.p[0] - camera.p[0], l.p[1] - camera.p[1], l.p[2] - camera.p[2]);
          const reach = pass === "held" ? (l.i || 0) + 1 : (l.on && l.i > 0 ? l.i * (1 - d / (l.range || 1)) : 0);
          if (reach > bestReach) { best = l; bestReach = reach; }
        }
        if (!best) continue;
        const was = { on: best.on, i: best.i, range: best.range, p: toDevice(best.p) };
        let lit = { on: true, i: best.i };
        if (pass === "held") {
          const f = forwardOf(camera.q);
          lit = { on: true, i: Math.max(best.i || 0, 2), range: 6, p: toDevice(camera.p.map((v, k) => v + 0.8 * f[k])) };
        }
        const { before, after } = await toggle(slot, best, lit);
        scene.apply({ t: "sceneDiff", seq: scene.seq + 1, lights: [{ id: best.id, ...was }] });
        await frames(2);
        tried = { texture: slot.texture, light: `${best.name} (${pass})`, before, after };
        if (after < before - 0.5) return tried;
      }
    }
    return tried;
  });
}

const cases = {
  // A whole game watched on the console at 1280 x 720 while the autopilot plays the Director;
  // a phone and the spectator's view watch too.
  async console(browser, folder) {
    const play = new Child("play", ["play", "--content", content, "--user-data", join(folder, "play"), "--web", "127.0.0.1:0",
                                    "--web-watch"]);
    try {
      const [, url] = await play.waitFor(/page is at (http:\/\/\S+)/, 60 * SECONDS);
      const context = await browser.newContext({ viewport: DESKTOP });
      const page = await context.newPage();
      const faults = watchFaults(page, "console");
      await page.goto(url);
      await play.waitFor(/director\s+state GameLoop/, 240 * SECONDS);
      await page.waitForFunction(() => window.cabinPage.scene.ready, null, { timeout: 20 * SECONDS });
      await page.waitForTimeout(1500);
      await shoot(page, "console-act1");

      // A lamp darkens its feed when it goes out. The feeds on view follow the act, and
      // some lamps flicker: ask again for a while until some feed has a camera on.
      let dim = null;
      for (let i = 0; i < 30 && !dim; ++i) {
        dim = await dimmingALightDarkensItsFeed(page);
        if (!dim) await page.waitForTimeout(1000);
      }
      if (!dim) throw new Error("no feed on view had its camera on within 30 s");
      console.log(`  ${dim.light} off: ${dim.texture} from ${dim.before.toFixed(1)} to ${dim.after.toFixed(1)}`);
      if (!(dim.after < dim.before - 0.5)) throw new Error(`dimming ${dim.light} did not darken ${dim.texture}`);

      // The spectator's view of the same cabin.
      const spectator = await context.newPage();
      const spectatorFaults = watchFaults(spectator, "view");
      await spectator.goto(url + "view");
      await spectator.waitForFunction(() => window.cabinView && window.cabinView.ready(), null, { timeout: 20 * SECONDS });
      await spectator.waitForTimeout(1500);
      await shoot(spectator, "view-spectator");
      const view = await spectator.evaluate(() => ({ info: window.cabinView.info(), ms: window.cabinView.frameMs() }));
      console.log(`  view: ${view.info.calls} draw calls, ${view.info.triangles} triangles, frame ${view.ms.toFixed(1)} ms`);
      if (view.info.calls > 150 || view.info.triangles > 300000) throw new Error(`the view is over its frame budget: ${JSON.stringify(view.info)}`);
      await spectator.close();

      // A phone watching: sizes in both orientations.
      const phone = await browser.newContext({ viewport: PHONE, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
      const phonePageOnly = await phone.newPage();
      const phoneFaults = watchFaults(phonePageOnly, "phone");
      await phonePageOnly.goto(url);
      await phonePageOnly.waitForFunction(() => window.cabinPage && window.cabinPage.widgets().length > 10, null, { timeout: 20 * SECONDS });
      await expectPhoneSizes(phonePageOnly, "console");
      await phone.close();

      // The VR player on a feed, where the head projects.
      // The player's path decides when a feed on view has them in sight: a game where none did
      // within 90 s says so; one that did must draw them there.
      let seen = null, best = null;
      for (let i = 0; i < 180 && !seen && !play.lines.some(l => /key 3 of 3 found/.test(l)); ++i) {
        const now = await avatarShowsWhereTheHeadIs(page);
        if (now && (!best || now.shown - now.hidden > best.shown - best.hidden)) best = now;
        if (now && now.shown - now.hidden >= 8) seen = now;
        else await page.waitForTimeout(500);
      }
      if (!seen && best) seen = best;
      if (!seen) {
        console.log("  no feed on view had the VR player's head in sight before the third key or within 90 s: the avatar was not looked for");
      } else {
        console.log(`  avatar on ${seen.texture} at ${seen.at.map(v => v.toFixed(2))}: ${seen.shown.toFixed(0)} with, ${seen.hidden.toFixed(0)} without`);
        if (seen.shown - seen.hidden < 8) throw new Error(`the avatar does not show where the head projects on ${seen.texture}`);
      }

      // The frame time with the console's four feeds, in software WebGL.
      await page.waitForTimeout(2000);
      const cost = await page.evaluate(() => ({ ms: window.cabinPage.feeds.frameMs(), ...window.cabinPage.feeds.info }));
      console.log(`  console frame time ${cost.ms.toFixed(1)} ms (median, software WebGL, 1280 x 720, ${cost.feeds} feeds drawn): ` +
                  `${cost.calls} draw calls, ${cost.triangles} triangles`);

      await play.waitFor(/key 2 of 3 found/, 120 * SECONDS);
      await page.waitForTimeout(1500);
      await shoot(page, "console-act2");

      await play.waitFor(/key 3 of 3 found/, 120 * SECONDS);
      // The doors the VR player opened on the way swung in the feeds.
      const opened = await page.evaluate(() => [...window.cabinPage.feeds.view.doorsOpened]);
      if (!opened.length) throw new Error("no door showed open by the third key");
      console.log(`  shown open: ${opened.join(", ")}`);
      await page.waitForTimeout(1500);
      await shoot(page, "console-act3");

      await play.waitFor(/game 1: scenario|the Actor escaped|ActorWon/i, 180 * SECONDS);
      // A few seconds after the end the game goes, and the page tries to reconnect as it should:
      // what counts is what went wrong while the game ran.
      const all = [...faults, ...spectatorFaults, ...phoneFaults];
      await page.waitForTimeout(1000);
      await shoot(page, "console-end");
      // Every sound the Director's device played in the game, played by the page with a sound
      // it made itself.
      const heard = await page.evaluate(() => ({ sent: window.cabinPage.audio().map(a => a.clip), played: window.cabinPage.sounds(),
                                                 unknown: window.cabinPage.unknownSounds() }));
      const sent = [...new Set(heard.sent)];
      console.log(`  the Director's device played ${sent.join(", ") || "nothing"}; the page ${heard.played.length} times`);
      if (!sent.length) throw new Error("the Director's device sent no sound in a whole game");
      const unplayed = sent.filter(clip => !heard.played.includes(clip));
      if (unplayed.length) throw new Error(`the Director's page did not play ${unplayed.join(", ")}`);
      if (heard.unknown.length) throw new Error(`the Director's page has no sound for ${heard.unknown.join(", ")}`);
      if (all.length) throw new Error(`the pages had faults:\n    ${all.slice(0, 10).join("\n    ")}`);
    } finally {
      await play.stop();
    }
  },

  // Both devices in one process; the page plays the Director.
  async play(browser, folder) {
    const play = new Child("play", ["play", "--content", content, "--user-data", join(folder, "play"), "--web", "127.0.0.1:0"]);
    try {
      const [, url] = await play.waitFor(/page is at (http:\/\/\S+)/, 60 * SECONDS);
      const { page } = await phonePage(browser);
      await page.goto(url);
      await walkToJoin(page, "play");
      await rotates(page, "play");
      const [, room] = await play.waitFor(/reads out the room name "([^"]+)"/, 240 * SECONDS);
      await joinRoom(page, room, "play");
      await play.waitFor(/director\s+state PreScenario/, 60 * SECONDS);
      await play.waitFor(/actor\s+state PreScenario/, 60 * SECONDS);
      await page.waitForTimeout(300);
      await shoot(page, "play-pre-scenario");
      // The person picks a story, then holds a scare to read it (nothing fires) and taps it.
      await expectText(page, "Select the story", 120 * SECONDS);
      await shoot(page, "play-choose-story");
      await expectPhoneSizes(page, "stories");
      await page.setViewportSize(PHONE);
      // The stories take touches once they have faded in.
      for (let i = 0; i < 8 && !play.lines.some(l => /director\s+state GameLoop/.test(l)); ++i) {
        await tapLabel(page, "The Poltergeist");
        await page.waitForTimeout(1500);
      }
      await play.waitFor(/director\s+state GameLoop/, 30 * SECONDS);
      await page.waitForFunction(() => window.cabinPage.widgets().some(d => d.kind === "Button" && d.interactable && /TriggerButtons\/Trigger\d+$/.test(d.path)),
                                 null, { timeout: 60 * SECONDS });
      const held = await holdAScare(page, play);
      await shoot(page, "play-held-scare");
      const before = play.lines.length;
      const box = await page.locator(`#stage [data-path="${held.path}"].Button`).boundingBox();
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      await play.waitFor(new RegExp(`scare "${held.title}" plays`), 20 * SECONDS);
      if (!play.lines.slice(before).some(l => l.includes(`scare "${held.title}" plays`))) throw new Error(`a tap on "${held.title}" fired nothing`);
      // After a person's touch the page may make sound, and does.
      if (!await page.evaluate(() => window.cabinPage.soundOn())) throw new Error("the Director's page makes no sound after a touch");
    } finally {
      await play.stop();
    }
  },

  // One device per process over a room server; the page survives the Director's device going
  // away and coming back on the same address.
  async director(browser, folder) {
    const udp = await freeUdpPort();
    const web = await freeTcpPort();
    const rooms = new Child("rooms", ["rooms", "--port", String(udp), "--bind", "127.0.0.1"]);
    const server = `127.0.0.1:${udp}`;
    const directorArgs = ["director", "--server", server, "--content", content, "--user-data", join(folder, "director"),
                          "--web", `127.0.0.1:${web}`];
    let actor = null, director = null;
    try {
      await rooms.waitFor(/Rooms: listening/, 10 * SECONDS);
      actor = new Child("actor", ["actor", "--server", server, "--content", content, "--user-data", join(folder, "actor"),
                                  "--seconds", "400"]);
      director = new Child("director", directorArgs);
      const [, url] = await director.waitFor(/page is at (http:\/\/\S+)/, 60 * SECONDS);
      const { page } = await phonePage(browser);
      await page.goto(url);
      await expectText(page, "Before you play", 60 * SECONDS);

      // The connection drops: the page says so, then reconnects and draws the screen again.
      await director.stop();
      await page.locator("#offline").waitFor({ state: "visible", timeout: 10 * SECONDS });
      await shoot(page, "director-reconnecting");
      director = new Child("director", directorArgs);
      await page.locator("#offline").waitFor({ state: "hidden", timeout: 30 * SECONDS });

      await walkToJoin(page, "director");
      const [, room] = await actor.waitFor(/reads out the room name "([^"]+)"/, 300 * SECONDS);
      await joinRoom(page, room, "director");
      await director.waitFor(/director\s+state PreScenario/, 60 * SECONDS);
      await actor.waitFor(/reached PreScenario/, 60 * SECONDS);
      await shoot(page, "director-pre-scenario");
    } finally {
      for (const c of [director, actor, rooms]) if (c) await c.stop();
    }
  },
};

const browser = await launchChromium();
const only = process.env.CABIN_WEB_CASE;
let failed = 0;
for (const [name, run] of Object.entries(cases)) {
  if (only && only !== name) continue;
  const folder = mkdtempSync(join(tmpdir(), `cabin-web-${name}-`));
  const started = Date.now();
  try {
    await run(browser, folder);
    console.log(`ok   ${name} (${((Date.now() - started) / SECONDS).toFixed(1)} s)`);
  } catch (e) {
    ++failed;
    console.log(`FAIL ${name}: ${e.message}`);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
await browser.close();
console.log(`screenshots in ${artefacts}`);
process.exit(failed ? 1 : 0);
