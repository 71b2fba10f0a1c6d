import { describe, expect, it } from "vitest";
import type { ChatEntry } from "./chatFeed";
import { KEYS_PER_RUN, rowRuns, sameRun } from "./rowRuns";
import { chatMessage } from "./testing";

const entries = (keys: number[]): ChatEntry[] => keys.map((key) => ({ key, message: chatMessage(`m${key}`) }));
const range = (from: number, to: number) => Array.from({ length: to - from }, (_, i) => from + i);

describe("rowRuns", () => {
  it("keeps every entry once, in order, each run within one span of keys", () => {
    const keys = [3, 7, ...range(20, 80), 200];
    const runs = rowRuns(entries(keys));
    expect(runs.flatMap((run) => run.entries.map((entry) => entry.key))).toEqual(keys);
    for (const run of runs) for (const entry of run.entries) expect(Math.floor(entry.key / KEYS_PER_RUN)).toBe(run.id);
    expect(runs.map((run) => run.id)).toEqual([0, 1, 2, 3, 8]);
  });

  it("gives no run for no entries", () => {
    expect(rowRuns([])).toEqual([]);
  });

  it("finds the inner runs unchanged when a batch joins the end and the oldest leave", () => {
    const before = rowRuns(entries(range(10, 110)));
    const after = rowRuns(entries(range(13, 113)));
    const changed = after.filter((run) => {
      const old = before.find((b) => b.id === run.id);
      return !old || !sameRun(old, run);
    });
    expect(changed.map((run) => run.id)).toEqual([0, 4]);
  });
});
