import { describe, expect, it } from "vitest";
import { FRAME_MS, ownFrames, SHARED_SPELL_MS } from "./ownFrames";

// Frames that run when the test says, on a clock the test moves; answers
// what each frame drew and what was drawn at once, outside any frame.
function manual() {
  let pending: (() => void)[] = [];
  let time = 1000;
  const drawn: string[][] = [];
  const log: string[] = [];
  const frames = ownFrames(
    (callback) => pending.push(callback),
    () => time,
  );
  const frame = () => {
    time += Math.ceil(FRAME_MS);
    const run = pending;
    pending = [];
    const before = log.length;
    for (const callback of run) callback();
    drawn.push(log.slice(before));
  };
  const draw = (group: string, what: string) => frames.draw(group, () => log.push(what));
  const pass = (ms: number) => (time += ms);
  return { frames, frame, drawn, draw, log, pass, pending: () => pending.length };
}

describe("own frames", () => {
  it("draws a group alone at once, without asking for a frame", () => {
    const { draw, log, pass, pending } = manual();
    draw("mic", "mic 10");
    pass(100);
    draw("mic", "mic 20");
    expect(log).toEqual(["mic 10", "mic 20"]);
    expect(pending()).toBe(0);
  });

  it("draws each of groups that draw side by side in a frame of its own, the latest writes of each", () => {
    const { frame, drawn, draw, log, pending } = manual();
    draw("mic", "mic 10");
    draw("meters", "meters 1");
    draw("mic", "mic 20");
    expect(log).toEqual(["mic 10"]);
    expect(pending()).toBe(1);
    // The frame in which the first draw is painted passes; then one group a frame.
    frame();
    frame();
    frame();
    expect(pending()).toBe(0);
    expect(drawn).toEqual([["meters 1"], ["mic 20"], []]);
  });

  it("goes back to drawing at once when the other group has been quiet for a while", () => {
    const { frame, draw, log, pass, pending } = manual();
    draw("meters", "meters 1");
    pass(SHARED_SPELL_MS - 1);
    draw("mic", "mic 10");
    expect(log).toEqual(["meters 1"]);
    frame();
    pass(SHARED_SPELL_MS);
    draw("mic", "mic 20");
    expect(log).toEqual(["meters 1", "mic 10", "mic 20"]);
    expect(pending()).toBe(0);
  });

  it("forgets a cancelled group", () => {
    const { frames, frame, draw, log, pending } = manual();
    draw("meters", "meters 1");
    draw("mic", "mic 10");
    draw("meters", "meters 2");
    frames.cancel("mic");
    frames.cancel("meters");
    frame();
    expect(log).toEqual(["meters 1"]);
    expect(pending()).toBe(0);
  });
});
