// Child processes of the harness: started with their output in a log file,
// stopped by process id only.
import { spawn, spawnSync } from "node:child_process";
import { openSync, closeSync } from "node:fs";
import { createServer, connect } from "node:net";

// Children still running when the test process ends (a test that never
// reached its stop) are killed by id rather than left behind.
const running = new Set();
process.once("exit", () => {
  for (const child of running) child.kill("SIGKILL");
});

export function startProcess(command, args, { env, cwd, log }) {
  const out = openSync(log, "a");
  const child = spawn(command, args, { env, cwd, stdio: ["ignore", out, out] });
  closeSync(out);
  running.add(child);
  const exited = new Promise((resolve) => {
    child.once("exit", (code, signal) => {
      running.delete(child);
      resolve({ code, signal });
    });
    // A program that cannot start (not installed) ends here without an exit event.
    child.once("error", (error) => {
      running.delete(child);
      resolve({ code: null, signal: null, error });
    });
  });
  return { child, exited };
}

const interrupt = (child) => child.kill("SIGINT");

// Asks the process to end (`ask`, SIGINT by default), then SIGKILL if it has
// not ended within `graceMs`.
export async function stopProcess(proc, { graceMs = 5000, ask = interrupt } = {}) {
  if (proc.child.exitCode !== null || proc.child.signalCode !== null) return proc.exited;
  ask(proc.child);
  let timer;
  const late = new Promise((resolve) => {
    timer = setTimeout(() => resolve("late"), graceMs);
  });
  if ((await Promise.race([proc.exited, late])) === "late") proc.child.kill("SIGKILL");
  clearTimeout(timer);
  return proc.exited;
}

// Asks the process's X windows to close, as a window manager's close button
// does; SIGINT when it has none that take the request yet.
export function closeWindows(child) {
  const tool = process.env.X_CLOSE_WINDOWS;
  if (!tool) throw new Error("closeWindows needs the harness's X_CLOSE_WINDOWS tool");
  const { status, stderr } = spawnSync(tool, [String(child.pid)], { encoding: "utf8" });
  if (status === 1) interrupt(child);
  else if (status !== 0) throw new Error(`x_close_windows failed: ${stderr.trim() || `status ${status}`}`);
}

export async function killProcess(proc) {
  if (proc.child.exitCode === null && proc.child.signalCode === null) proc.child.kill("SIGKILL");
  return proc.exited;
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

function portAnswers(port) {
  return new Promise((resolve) => {
    const socket = connect({ host: "127.0.0.1", port });
    socket.once("connect", () => {
      socket.destroy();
      resolve(true);
    });
    socket.once("error", () => resolve(false));
  });
}

// Polls until something listens on the port; fails early when the process
// ends first.
export async function waitForPort(port, proc, timeoutMs, what) {
  const deadline = Date.now() + timeoutMs;
  let ended = false;
  proc.exited.then(() => (ended = true));
  while (Date.now() < deadline) {
    if (ended) {
      const end = await proc.exited;
      throw new Error(`${what} ended before port ${port} answered: ${end.error ?? `code ${end.code}, signal ${end.signal}`}`);
    }
    if (await portAnswers(port)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`${what} did not answer on port ${port} within ${timeoutMs} ms`);
}
