// A busy machine for the runs that measure the app beside one: `stress-ng
// --cpu COUNT` at the same nice level as the app, as a streamer's encoder
// and game are beside it. Stopped by its process id.
import { join } from "node:path";
import { startProcess, stopProcess } from "../../tests/e2e/obs/process.mjs";

export const STRESS_SETTLE_MS = 2000;

// Answers {stop()}; with a count of 0 nothing is started.
export function startStress(count, folder) {
  if (!count) return { stop: async () => {} };
  const proc = startProcess("stress-ng", ["--cpu", String(count), "--quiet"], {
    env: process.env,
    cwd: folder,
    log: join(folder, "stress-ng.log"),
  });
  return { stop: () => stopProcess(proc, { ask: (child) => child.kill("SIGTERM") }) };
}
