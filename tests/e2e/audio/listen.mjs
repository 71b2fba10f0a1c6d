// What a recording holds between two clock times, as analysed windows with
// the clock time of each window's middle; and waiting until something is heard.
import { analyse } from "./analysis.mjs";
import { RATE } from "./recorder.mjs";
import { DEADLINE_MS } from "../wait.mjs";

export const WINDOW_SECS = 0.05;

export function heard(recording, fromMs, toMs = Date.now()) {
  const from = recording.indexAt(fromMs);
  const samples = recording.samples(from, recording.indexAt(toMs));
  const half = (RATE * WINDOW_SECS) / 2;
  return analyse(samples, RATE, WINDOW_SECS).map((w) => ({ ...w, t: recording.timeOf(from + w.start + half) }));
}

// The first window after `fromMs` that `accept`s, followed by `run - 1` more
// that do (a window across a gap of a loaded machine's output can read as
// another tone), within `timeoutMs`; null when none.
export async function waitToHear(recording, accept, fromMs, timeoutMs = DEADLINE_MS, run = 1) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const windows = heard(recording, fromMs);
    const found = windows.find((w, i) => i + run <= windows.length && windows.slice(i, i + run).every(accept));
    if (found) return found;
    if (Date.now() > deadline) return null;
    await new Promise((r) => setTimeout(r, 200));
  }
}
