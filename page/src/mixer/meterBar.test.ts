import { describe, expect, it } from "vitest";
import { barRows, penBar } from "./meterBar";

function recorded(height: number) {
  const calls: string[] = [];
  const bar = penBar(
    {
      fill: (y, rows) => void calls.push(`fill ${y} ${rows}`),
      clear: (y, rows) => void calls.push(`clear ${y} ${rows}`),
    },
    height,
  );
  return { bar, calls };
}

describe("meter bars", () => {
  it("fills whole rows from the bottom, clamped to the track", () => {
    expect([barRows(0, 192), barRows(50, 192), barRows(50.2, 192), barRows(-5, 192), barRows(140, 192)]).toEqual([
      0, 96, 96, 0, 192,
    ]);
  });

  it("draws only the rows between the old top and the new one", () => {
    const { bar, calls } = recorded(100);
    bar.show(40);
    bar.show(55);
    bar.show(20);
    bar.show(20.2);
    bar.show(0);
    expect(calls).toEqual(["fill 60 40", "fill 45 15", "clear 45 35", "clear 80 20"]);
  });
});
