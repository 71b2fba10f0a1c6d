import { describe, expect, it } from "vitest";
import { ownFrames } from "./ownFrames";

// Frames that run when the test says; answers what each frame drew.
function manual() {
  let pending: (() => void)[] = [];
  const drawn: string[][] = [];
  const frames = ownFrames((callback) => pending.push(callback));
  const frame = () => {
    const run = pending;
    pending = [];
    const before = log.length;
    for (const callback of run) callback();
    drawn.push(log.slice(before));
  };
  const log: string[] = [];
  const draw = (group: string, what: string) => frames.draw(group, () => log.push(what));
  return { frames, frame, drawn, draw, pending: () => pending.length };
}

describe("own frames", () => {
  it("draws each group in a frame of its own, the latest writes of each, then asks for no more frames", () => {
    const { frame, drawn, draw, pending } = manual();
    draw("mic", "mic 10");
    draw("meters", "meters 1");
    draw("mic", "mic 20");
    expect(pending()).toBe(1);
    frame();
    frame();
    expect(pending()).toBe(0);
    expect(drawn).toEqual([["mic 20"], ["meters 1"]]);
  });

  it("forgets a cancelled group", () => {
    const { frames, frame, drawn, draw, pending } = manual();
    draw("meters", "meters 1");
    draw("mic", "mic 10");
    frames.cancel("meters");
    frame();
    expect(drawn).toEqual([["mic 10"]]);
    expect(pending()).toBe(0);
  });
});
