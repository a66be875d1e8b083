// Browser tests of the Director's web page: the system's Chromium, driven by playwright-core,
// against `cabin play --web` and against `cabin director --web` with a room server and
// `cabin actor`. Screenshots of each screen at phone size go to the artefacts folder.
//
//   node run.mjs CABIN_EXECUTABLE CONTENT_FOLDER ARTEFACTS_FOLDER
// Exits 0 when every case passes, 1 on a failure, 77 when no Chromium is installed.
let chromium;
try {
  ({ chromium } = await import("playwright-core"));
} catch {
  console.error("playwright-core is not installed: run `npm ci` in tests/web (scripts/test.sh does)");
  process.exit(1);
}
import { spawn, execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, existsSync } from "node:fs";
import { createSocket } from "node:dgram";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

const [cabin, content, artefacts] = process.argv.slice(2);
if (!cabin || !content || !artefacts) {
  console.error("usage: node run.mjs CABIN CONTENT ARTEFACTS");
  process.exit(2);
}
mkdirSync(artefacts, { recursive: true });
const PHONE = { width: 390, height: 844 };
const SECONDS = 1000;

function findChromium() {
  if (process.env.CHROMIUM && existsSync(process.env.CHROMIUM)) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  return null;
}

// A child process whose output lines can be awaited.
class Child {
  constructor(name, args) {
    this.name = name;
    this.lines = [];
    this.waiters = [];
    this.proc = spawn(cabin, args, { stdio: ["ignore", "pipe", "pipe"] });
    this.exited = new Promise(resolve => this.proc.on("exit", code => resolve(code)));
    for (const stream of [this.proc.stdout, this.proc.stderr]) {
      let rest = "";
      stream.setEncoding("utf8");
      stream.on("data", chunk => {
        const parts = (rest + chunk).split("\n");
        rest = parts.pop();
        for (const line of parts) this.line(line);
      });
    }
  }
  line(text) {
    this.lines.push(text);
    if (process.env.CABIN_WEB_VERBOSE) console.log(`  [${this.name}] ${text}`);
    this.waiters = this.waiters.filter(w => !w.test(text));
  }
  // The first line (seen or to come) matching the pattern; its match.
  waitFor(pattern, timeout) {
    for (const line of this.lines) {
      const m = line.match(pattern);
      if (m) return Promise.resolve(m);
    }
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`${this.name}: no line matching ${pattern} within ${timeout / SECONDS} s\n` +
                                                      this.lines.slice(-25).join("\n"))), timeout);
      this.waiters.push({ test: line => { const m = line.match(pattern); if (m) { clearTimeout(timer); resolve(m); } return !!m; } });
    });
  }
  stop() {
    if (this.proc.exitCode === null) this.proc.kill("SIGTERM");
    return this.exited;
  }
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
  const after = await page.evaluate(() => window.cabinPage.widgets().length);
  if (after !== before) throw new Error(`rotating changed the drawn widgets: ${before} -> ${after}`);
}

async function phonePage(browser) {
  const context = await browser.newContext({ viewport: PHONE, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  const page = await context.newPage();
  page.on("pageerror", e => { throw new Error("page error: " + e.message); });
  return { context, page };
}

const cases = {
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

const chromiumPath = findChromium();
if (!chromiumPath) {
  console.log("skipped: no Chromium on PATH (install Debian's chromium, or set CHROMIUM)");
  process.exit(77);
}
const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync"],
});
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
