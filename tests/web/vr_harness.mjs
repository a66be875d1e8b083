// What the VR page's browser tests share: `cabin play --vr-web` with its output lines
// awaitable, waiting on the page, screenshots, and running a table of cases in the system's
// Chromium (playwright-core).
import { Child } from "./child.mjs";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { launchChromium } from "./browser.mjs";
import { join } from "node:path";

const [cabin, content, artefacts] = process.argv.slice(2);
export { artefacts };
if (!cabin || !content || !artefacts) {
  console.error("usage: node " + process.argv[1] + " CABIN CONTENT ARTEFACTS");
  process.exit(2);
}
mkdirSync(artefacts, { recursive: true });
export const SECONDS = 1000;
export const VIEW = { width: 1280, height: 720 };

// `cabin play --vr-web 0` (and any further arguments), its output lines awaitable.
export class Game extends Child {
  constructor(folder, more = []) {
    super("play", cabin, ["play", "--vr-web", "0", "--content", content, "--user-data", folder, "--no-record", "--verbose", ...more],
          { tail: 40 });
  }
}

export async function shoot(page, name) {
  await page.screenshot({ path: join(artefacts, name + ".png") });
}

export async function until(page, fn, arg, timeout, what) {
  try {
    await page.waitForFunction(fn, arg, { timeout, polling: 100 });
  } catch {
    throw new Error(`${what} did not happen within ${timeout / SECONDS} s; the panels read: ` +
                    JSON.stringify(await page.evaluate(() => cabinVr.texts())));
  }
}

export const texts = page => page.evaluate(() => cabinVr.texts());
export const shown = async (page, text) => (await texts(page)).some(t => t.includes(text));
export const untilShown = (page, text, timeout = 30 * SECONDS) =>
  until(page, t => cabinVr.texts().some(x => x.includes(t)), text, timeout, `"${text}" showing`);

// Runs each case (CABIN_VR_CASE picks one) with a fresh user data folder; exits 0 when every case
// passes, 1 on a failure, 77 when no Chromium is installed.
export async function runCases(cases) {
  const browser = await launchChromium(["--autoplay-policy=no-user-gesture-required"]);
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
}
