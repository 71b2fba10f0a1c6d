import { describe, expect, it } from "vitest";
import { fillBar } from "./meterBar";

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
  it("starts empty and writes a height only when it changes", () => {
    const { fill, writes } = recorded();
    const bar = fillBar(fill);
    bar.show(40);
    bar.show(40);
    bar.show(55.5);
    bar.show(0);
    bar.show(0);
    expect(writes).toEqual(["0%", "40%", "55.5%", "0%"]);
  });

  it("keeps the height within the box", () => {
    const { fill, writes } = recorded();
    const bar = fillBar(fill);
    bar.show(140);
    bar.show(100);
    bar.show(-5);
    expect(writes).toEqual(["0%", "100%", "0%"]);
  });
});
