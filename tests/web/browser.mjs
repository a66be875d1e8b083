// What the browser tests share: finding the system's Chromium (CHROMIUM, else on PATH) and
// starting it with software WebGL.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";

export function findChromium() {
  if (process.env.CHROMIUM && existsSync(process.env.CHROMIUM)) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  return null;
}

// The system's Chromium through playwright-core, drawing WebGL in software. Exits 1 when
// playwright-core is missing and 77 (a skip) when there is no Chromium.
export async function launchChromium(extraArgs = []) {
  let chromium;
  try {
    ({ chromium } = await import("playwright-core"));
  } catch {
    console.error("playwright-core is not installed: run `npm ci` in tests/web (scripts/test.sh does)");
    process.exit(1);
  }
  const executablePath = findChromium();
  if (!executablePath) {
    console.log("skipped: no Chromium on PATH (install Debian's chromium, or set CHROMIUM)");
    process.exit(77);
  }
  return chromium.launch({
    executablePath,
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--disable-quic",
           "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
           ...extraArgs],
  });
}
