import { describe, expect, it } from "vitest";
import { barRows, fillBar } from "./meterBar";

// A fill that records every height written to it.
function recorded() {
  const writes: string[] = [];
  const fill = {
    style: {
      set height(value: string) {
        writes.push(value);
      },
      get height() {
        return writes.at(-1) ?? "";
      },
    },
  };
  return { fill, writes };
}

describe("meter bars", () => {
  it("fills whole rows from the bottom, clamped to the track", () => {
    expect([barRows(0, 192), barRows(50, 192), barRows(50.2, 192), barRows(-5, 192), barRows(140, 192)]).toEqual([
      0, 96, 96, 0, 192,
    ]);
  });

  it("starts empty and writes a height only when the rows shown change", () => {
    const { fill, writes } = recorded();
    const bar = fillBar(fill, 100, 1);
    bar.show(40);
    bar.show(40.2);
    bar.show(55);
    bar.show(0);
    bar.show(0);
    expect(writes).toEqual(["0px", "40px", "55px", "0px"]);
  });

  it("counts rows in device pixels and writes CSS pixels", () => {
    const { fill, writes } = recorded();
    const bar = fillBar(fill, 384, 2);
    bar.show(50);
    bar.show(50.1);
    bar.show(50.2);
    expect(writes).toEqual(["0px", "96px", "96.5px"]);
  });
});
