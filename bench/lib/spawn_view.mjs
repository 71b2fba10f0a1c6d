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

// Answers {pid, loadMs, stop()} once "loaded" was printed.
export function startView(binary, args = [], { env = process.env } = {}) {
  return new Promise((resolve, reject) => {
    const started = performance.now();
    const child = spawn(binary, args, { stdio: ["ignore", "pipe", "ignore"], env });
    const exited = new Promise((done) => child.once("exit", done));
    const timeout = setTimeout(() => {
      child.kill("SIGKILL");
      reject(new Error(`${binary} did not load within ${LOAD_TIMEOUT_MS} ms`));
    }, LOAD_TIMEOUT_MS);
    child.once("error", reject);
    let seen = "";
    child.stdout.on("data", (chunk) => {
      if (seen.includes("loaded")) return;
      seen += chunk.toString();
      if (!seen.includes("loaded")) return;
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
      resolve({ pid: child.pid, loadMs, stop });
    });
  });
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
