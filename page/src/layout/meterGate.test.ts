import { describe, expect, it } from "vitest";
import { type MeterGate, meterGate } from "./meterGate";

// Feeds one gate a meter event at each time (ms) with its level (percent);
// answers what each event wrote. `afterFirst` runs between the first two.
function written(times: number[], levels: number[], afterFirst?: (gate: MeterGate) => void) {
  let clock = 0;
  const gate = meterGate(() => clock);
  return levels.map((level, i) => {
    clock = times[i] ?? 0;
    if (i === 1) afterFirst?.(gate);
    return gate.pass(level);
  });
}

describe("meter gate", () => {
  it.each([
    ["a steady level after the first write", [0, 50, 100, 150], [40, 40.2, 39.8, 40], [40, null, null, null]],
    ["silence on an empty bar", [0, 50, 100], [0, 0.3, 0], [null, null, null]],
    ["a level every 50 ms, shown every 100 ms", [0, 50, 100, 150, 200], [10, 20, 30, 40, 50], [10, null, 30, null, 50]],
    ["a change held back, shown by the next event due", [0, 60, 120, 180], [10, 80, 80, 80], [10, null, 80, null]],
    ["a fall to zero", [0, 100, 200], [60, 0, 0], [60, 0, null]],
  ])("%s", (_, times, levels, expected) => {
    expect(written(times, levels)).toEqual(expected);
  });

  it("writes again after the bar was emptied outside it", () => {
    expect(written([0, 500], [50, 50], (gate) => gate.shown(0))).toEqual([50, 50]);
  });
});
