import { describe, expect, it } from "vitest";
import { BLINK_ANIMATION, keepBlinksInStep, type Beating } from "./blinksInStep";

// An element with these animations.
const element = (animations: Beating[]) => ({ getAnimations: () => animations });

function start(target: EventTarget, on: unknown, animationName: string) {
  const event = Object.assign(new Event("animationstart"), { animationName });
  Object.defineProperty(event, "target", { value: on });
  target.dispatchEvent(event);
}

describe("blinks in step", () => {
  it("puts a blink that starts on the shared beat, and leaves the element's other animations alone", () => {
    const page = new EventTarget();
    keepBlinksInStep(page);
    const blink = { animationName: BLINK_ANIMATION, startTime: 1_234 };
    const spin = { animationName: "spin", startTime: 1_234 };
    const transition = { startTime: 1_234 };
    start(page, element([blink, spin, transition]), BLINK_ANIMATION);
    expect([blink.startTime, spin.startTime, transition.startTime]).toEqual([0, 1_234, 1_234]);
  });

  it("ignores other animations' starts, and every start once stopped", () => {
    const page = new EventTarget();
    const stop = keepBlinksInStep(page);
    const blink = { animationName: BLINK_ANIMATION, startTime: 500 };
    start(page, element([blink]), "spin");
    expect(blink.startTime).toBe(500);
    stop();
    start(page, element([blink]), BLINK_ANIMATION);
    expect(blink.startTime).toBe(500);
  });
});
