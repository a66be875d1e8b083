// A `cabin` process the browser tests start, its output lines kept and awaitable.
import { spawn } from "node:child_process";

export class Child {
  // name: how its lines and failures are labelled; tail: how many last lines a timeout shows.
  constructor(name, executable, args, { tail = 25 } = {}) {
    this.name = name;
    this.tail = tail;
    this.lines = [];
    this.waiters = [];
    this.proc = spawn(executable, args, { stdio: ["ignore", "pipe", "pipe"] });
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
    this.waiters = this.waiters.filter(w => !w(text));
  }
  // The first line (seen or to come) matching the pattern; its match.
  waitFor(pattern, timeout) {
    for (const line of this.lines) {
      const m = line.match(pattern);
      if (m) return Promise.resolve(m);
    }
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`${this.name}: no line matching ${pattern} within ${timeout / 1000} s\n` +
                                                      this.lines.slice(-this.tail).join("\n"))), timeout);
      this.waiters.push(line => { const m = line.match(pattern); if (m) { clearTimeout(timer); resolve(m); } return !!m; });
    });
  }
  stop() {
    if (this.proc.exitCode === null) this.proc.kill("SIGTERM");
    return this.exited;
  }
}
