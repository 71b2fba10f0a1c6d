// A list's entries cut into runs by key: entries only join a list at its end
// and leave it at its start, so a run keeps its entries from one batch to the
// next, except the runs at both ends.
import type { ChatEntry } from "./chatFeed";

export const KEYS_PER_RUN = 25;

export interface RowRun {
  // The run's place among all runs ever: its entries' keys divided by KEYS_PER_RUN.
  readonly id: number;
  readonly entries: readonly ChatEntry[];
}

// The entries, in their order, grouped by the run their key falls in.
export function rowRuns(entries: readonly ChatEntry[]): RowRun[] {
  const runs: { id: number; entries: ChatEntry[] }[] = [];
  for (const entry of entries) {
    const id = Math.floor(entry.key / KEYS_PER_RUN);
    const last = runs.at(-1);
    if (last?.id === id) last.entries.push(entry);
    else runs.push({ id, entries: [entry] });
  }
  return runs;
}

// Whether two runs of one id hold the same entries: a run only gains entries
// at its end and loses them at its start, and keys never repeat.
export const sameRun = (a: RowRun, b: RowRun): boolean =>
  a.entries.length === b.entries.length && a.entries[0]?.key === b.entries[0]?.key;
