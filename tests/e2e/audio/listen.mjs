// What a recording holds between two clock times, as analysed windows with
// the clock time of each window's middle; and waiting until something is heard.
import { analyse, chirpPosition } from "./analysis.mjs";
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

// Where a chirp was last heard among its `windows` (in time order): {position,
// t}, or null when none was. A window across a gap of a loaded machine's
// output, or across the chirp's end, reads too low a frequency, so the
// position is the median over the last second's windows, each carried on to
// the last one's time.
export function lastChirpHeard(windows, chirp) {
  const last = windows.at(-1);
  if (!last) return null;
  const carried = windows
    .filter((w) => w.t > last.t - 1000)
    .map((w) => chirpPosition(w.freq, chirp) + (last.t - w.t) / 1000)
    .sort((a, b) => a - b);
  return { position: carried[Math.floor(carried.length / 2)], t: last.t };
}
