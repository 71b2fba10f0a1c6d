import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { RestartingTimer } from "./restartingTimer";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("a restarting timer", () => {
  it("runs only the action of the last start, its full time after that start", () => {
    const timer = new RestartingTimer();
    const runs: string[] = [];
    timer.start(3_000, () => runs.push("first"));
    vi.advanceTimersByTime(2_000);
    timer.start(3_000, () => runs.push("second"));
    vi.advanceTimersByTime(2_999);
    expect(runs).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(runs).toEqual(["second"]);
  });

  it("runs nothing once cancelled, and starts again afterwards", () => {
    const timer = new RestartingTimer();
    const runs: string[] = [];
    timer.start(1_000, () => runs.push("cancelled"));
    timer.cancel();
    vi.advanceTimersByTime(5_000);
    expect(runs).toEqual([]);
    timer.start(1_000, () => runs.push("again"));
    vi.advanceTimersByTime(1_000);
    expect(runs).toEqual(["again"]);
  });
});
