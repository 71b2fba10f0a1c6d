// What a recording holds between two clock times, as analysed windows with
// the clock time of each window's middle; and waiting until something is heard.
import { analyse } from "./analysis.mjs";
import { RATE } from "./recorder.mjs";

export const WINDOW_SECS = 0.05;

export function heard(recording, fromMs, toMs = Date.now()) {
  const from = recording.indexAt(fromMs);
  const samples = recording.samples(from, recording.indexAt(toMs));
  const half = (RATE * WINDOW_SECS) / 2;
  return analyse(samples, RATE, WINDOW_SECS).map((w) => ({ ...w, t: recording.timeOf(from + w.start + half) }));
}

// The first window after `fromMs` that `accept`s, within `timeoutMs`; null when none.
export async function waitToHear(recording, accept, fromMs, timeoutMs = 10_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const found = heard(recording, fromMs).find(accept);
    if (found) return found;
    if (Date.now() > deadline) return null;
    await new Promise((r) => setTimeout(r, 200));
  }
}
