// Starts a web-view program (the app or the bare view) that prints "loaded"
// when its page has loaded, and stops it with its whole tree.
import { spawn } from "node:child_process";
import { treePids } from "./proc_tree.mjs";

const LOAD_TIMEOUT_MS = 30_000;
const EXIT_TIMEOUT_MS = 5_000;

const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
};

// Now and then, on a loaded machine, a WebKit view (the app's or the bare
// one) never finishes its first load. Such a view is ended with its tree and
// started once more; how often, by program, is counted here for the report.
export const startedAgain = new Map();
const LOAD_ATTEMPTS = 2;
// The tail of a program's output that is kept.
const OUTPUT_KEPT = 64 * 1024;

// Answers {pid, loadMs, stop(), printed(text)} once "loaded" was printed.
export async function startView(binary, args = [], options = {}) {
  for (let attempt = 1; ; attempt++) {
    try {
      return await startOnce(binary, args, options);
    } catch (error) {
      if (!error.loadTimeout || attempt === LOAD_ATTEMPTS) throw error;
      const name = [binary.split("/").at(-1), ...args].join(" ");
      startedAgain.set(name, (startedAgain.get(name) ?? 0) + 1);
      console.error(`bench: ${error.message}; started again`);
    }
  }
}

function startOnce(binary, args, { env = process.env }) {
  return new Promise((resolve, reject) => {
    const started = performance.now();
    const child = spawn(binary, args, { stdio: ["ignore", "pipe", "ignore"], env });
    const exited = new Promise((done) => child.once("exit", done));
    const timeout = setTimeout(async () => {
      const tree = treePids(child.pid);
      for (const pid of tree.filter(alive)) {
        try {
          process.kill(pid, "SIGKILL");
        } catch {
          // ended meanwhile
        }
      }
      await exited;
      reject(Object.assign(new Error(`${binary} did not load within ${LOAD_TIMEOUT_MS} ms`), { loadTimeout: true }));
    }, LOAD_TIMEOUT_MS);
    child.once("error", reject);
    let seen = "";
    let loaded = false;
    child.stdout.on("data", (chunk) => {
      // What it printed last, for `printed`.
      seen = (seen + chunk.toString()).slice(-OUTPUT_KEPT);
      if (loaded || !seen.includes("loaded")) return;
      loaded = true;
      clearTimeout(timeout);
      const loadMs = performance.now() - started;
      // The web and network processes end with their UI process; wait until
      // they have, so that the next run starts on a quiet machine.
      const stop = async () => {
        const tree = treePids(child.pid);
        child.kill("SIGTERM");
        await exited;
        const deadline = Date.now() + EXIT_TIMEOUT_MS;
        while (tree.some(alive) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
        for (const pid of tree.filter(alive)) process.kill(pid, "SIGKILL");
      };
      // Whether the kept tail of the output holds `text`.
      const printed = (text) => seen.includes(text);
      resolve({ pid: child.pid, loadMs, stop, printed });
    });
  });
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// "app 1, bare-webview --page 2" for the report, or "none".
export const startedAgainText = () =>
  startedAgain.size ? [...startedAgain].map(([name, count]) => `${name} ${count}`).join(", ") : "none";
