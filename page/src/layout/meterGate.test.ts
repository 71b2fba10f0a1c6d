import { describe, expect, it } from "vitest";
import { meterGate } from "./meterGate";

// Feeds [time ms, percent] events through one gate; answers what was written.
function written(events: [number, number][], between?: (gate: ReturnType<typeof meterGate>) => void) {
  let clock = 0;
  const gate = meterGate(() => clock);
  return events.map(([time, percent], i) => {
    clock = time;
    if (i === 1 && between) between(gate);
    return gate.pass(percent);
  });
}

describe("meter gate", () => {
  it.each([
    ["a steady level after the first write", [[0, 40], [50, 40.2], [100, 39.8], [150, 40]], [40, null, null, null]],
    ["silence on an empty bar", [[0, 0], [50, 0.3], [100, 0]], [null, null, null]],
    ["a level every 50 ms, shown every 100 ms", [[0, 10], [50, 20], [100, 30], [150, 40], [200, 50]], [10, null, 30, null, 50]],
    ["a change held back is shown by the next event due", [[0, 10], [60, 80], [120, 80], [180, 80]], [10, null, 80, null]],
    ["a fall to zero", [[0, 60], [100, 0], [200, 0]], [60, 0, null]],
  ] as [string, [number, number][], (number | null)[]][])("%s", (_, events, expected) => {
    expect(written(events)).toEqual(expected);
  });

  it("writes again after the bar was emptied outside it", () => {
    expect(written([[0, 50], [500, 50]], (gate) => gate.shown(0))).toEqual([50, 50]);
  });
});
