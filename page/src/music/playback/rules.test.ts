import { describe, expect, it } from "vitest";
import type { RepeatMode } from "../trackData";
import {
  bounded,
  endOfTrackStep,
  fadeOutOf,
  formatTime,
  nextRepeatMode,
  playErrorStep,
  RESTART_THRESHOLD_SECS,
  skipStep,
  songGainDb,
  transitionDelayMs,
  type EndInput,
} from "./rules";

// A draw that answers the given indexes in turn.
const drawing = (...answers: number[]) => {
  const asked: number[] = [];
  const draw = (count: number) => {
    asked.push(count);
    return answers.shift() ?? 0;
  };
  return Object.assign(draw, { asked });
};

describe("formatTime", () => {
  it.each([
    [0, "00:00"],
    [59.99, "00:59"],
    [61.5, "01:01"],
    [6000, "100:00"],
    [6039.9, "100:39"],
    [NaN, "00:00"],
    [Infinity, "00:00"],
    [-Infinity, "00:00"],
    [-5, "00:00"],
  ])("%s s shows %s", (secs, text) => expect(formatTime(secs)).toBe(text));
});

describe("numbers for the engine", () => {
  it.each([
    [3, 3],
    [-2, 0],
    [1e9, 60],
    [NaN, 0],
    [Infinity, 0],
    ["4", 0],
    [undefined, 0],
  ])("fade-out %s of a record waits %s s, or the default 2 s for none", (fade, secs) => {
    expect(fadeOutOf({ fadeOut: fade as number })).toBe(secs || 2);
  });

  it.each([
    [6, 6],
    [-100, -60],
    [100, 60],
    [NaN, 0],
  ])("gain %s dB is sent as %s", (db, sent) => expect(songGainDb(db)).toBe(sent));

  it.each([
    [0, 100],
    [0.05, 100],
    [3, 3000],
    [NaN, 100],
    [1e9, 60000],
  ])("a transition after a fade of %s s waits %s ms", (secs, ms) => expect(transitionDelayMs(secs)).toBe(ms));

  it("keeps a bounded value finite whatever it is given", () => {
    for (const value of [NaN, Infinity, -Infinity, null, "x", {}]) expect(bounded(value, 0, 10, 5)).toBe(5);
  });
});

describe("next and previous", () => {
  const input = (position: number, currentIndex = 1, queueLength = 3, shuffle = false) => ({
    queueLength,
    currentIndex,
    shuffle,
    position,
  });

  it.each([
    ["next", 1, 2],
    ["next", 2, 0],
    ["next", -1, 0],
    ["previous", 1, 0],
    ["previous", 0, 2],
    ["previous", -1, 2],
  ] as const)("%s from index %s without shuffle goes to %s", (direction, from, to) => {
    expect(skipStep(direction, input(2, from), drawing())).toBe(to);
  });

  it(`restarts the track from previous after ${RESTART_THRESHOLD_SECS} s, not at 2 s or exactly 3 s`, () => {
    expect(skipStep("previous", input(3.5), drawing())).toBe("restart");
    expect(skipStep("previous", input(3), drawing())).toBe(0);
    expect(skipStep("previous", input(2), drawing())).toBe(0);
    expect(skipStep("next", input(3.5), drawing())).toBe(2);
  });

  it("draws again under shuffle until the index differs, and takes 0 for a queue of one", () => {
    const draw = drawing(1, 1, 2);
    expect(skipStep("next", input(0, 1, 3, true), draw)).toBe(2);
    expect(draw.asked).toEqual([3, 3, 3]);
    expect(skipStep("next", input(0, 0, 1, true), drawing())).toBe(0);
    expect(skipStep("next", input(0, 0, 2, true), drawing(0, 0, 1))).toBe(1);
  });

  it("moves nowhere in an empty queue", () => {
    expect(skipStep("next", input(0, -1, 0), drawing())).toBeNull();
    expect(skipStep("previous", input(10, -1, 0), drawing())).toBeNull();
  });
});

describe("the end of a track", () => {
  const base: EndInput = {
    position: 179.8,
    duration: 180,
    endHandled: false,
    repeat: "all",
    shuffle: false,
    queueLength: 3,
    currentIndex: 2,
    hasTrack: true,
    scene: "standby",
    introAutoSwitch: false,
    outroAutoStop: false,
  };
  const end = (patch: Partial<EndInput>, draw = drawing(1)) => endOfTrackStep({ ...base, ...patch }, draw);

  // repeat, shuffle, scene, automation on, what the last track's end leads to
  const cases: [RepeatMode, boolean, string, boolean, unknown][] = [
    ["all", false, "standby", false, { kind: "play", index: 0 }],
    ["none", false, "standby", false, { kind: "reset" }],
    ["one", false, "standby", false, { kind: "none" }],
    ["all", true, "standby", false, { kind: "play", index: 1 }],
    ["none", true, "standby", false, { kind: "reset" }],
    ["one", true, "standby", false, { kind: "none" }],
    ["all", false, "intro", true, { kind: "reset", request: "main-scene" }],
    ["none", false, "intro", true, { kind: "reset", request: "main-scene" }],
    ["one", false, "intro", true, { kind: "none" }],
    ["all", true, "intro", true, { kind: "play", index: 1 }],
    ["none", true, "intro", true, { kind: "reset", request: "main-scene" }],
    ["all", false, "intro", false, { kind: "play", index: 0 }],
    ["all", false, "outro", true, { kind: "reset", request: "stream-stop" }],
    ["none", true, "outro", true, { kind: "reset", request: "stream-stop" }],
    ["one", false, "outro", true, { kind: "none" }],
    ["all", true, "outro", true, { kind: "play", index: 1 }],
    ["none", false, "outro", false, { kind: "reset" }],
    // Each automation belongs to its own scene.
    ["none", false, "outro", false, { kind: "reset" }],
    ["all", false, "main_youtube", true, { kind: "play", index: 0 }],
  ];
  it.each(cases)("repeat %s, shuffle %s, in %s with its automation %s: %j", (repeat, shuffle, scene, on, action) => {
    const automation = { introAutoSwitch: on && scene === "intro", outroAutoStop: on && scene === "outro" };
    expect(end({ repeat, shuffle, scene, ...automation })).toEqual({ endHandled: true, action });
  });

  it("moves on inside the list, and stops at the end of one track in the intro with shuffle and no repeat", () => {
    expect(end({ currentIndex: 0 }).action).toEqual({ kind: "play", index: 1 });
    expect(end({ currentIndex: 0, repeat: "none" }).action).toEqual({ kind: "play", index: 1 });
    expect(
      end({ currentIndex: 0, repeat: "none", shuffle: true, scene: "intro", introAutoSwitch: true }).action,
    ).toEqual({
      kind: "reset",
      request: "main-scene",
    });
  });

  it.each([
    ["within the margin", { position: 179.75 }, true],
    ["before the margin", { position: 179.7 }, false],
    ["already handled", { endHandled: true }, false],
    ["a track of 1 s", { duration: 1, position: 0.9 }, false],
    ["a track without a duration", { duration: 0, position: 5 }, false],
  ])("acts %s: %s", (_, patch, acts) => {
    expect(end(patch).action.kind !== "none").toBe(acts);
  });

  it("clears the handled flag when a new pass begins, and stops without a queue", () => {
    expect(end({ position: 0.5, endHandled: true })).toEqual({ endHandled: false, action: { kind: "none" } });
    expect(end({ queueLength: 0 }).action).toEqual({ kind: "stop" });
    expect(end({ hasTrack: false }).action).toEqual({ kind: "stop" });
  });
});

describe("after a failed start", () => {
  const failed = (patch: Partial<Parameters<typeof playErrorStep>[0]>, draw = drawing(1)) =>
    playErrorStep({ queueLength: 3, currentIndex: 0, shuffle: false, repeat: "all", hasTrack: true, ...patch }, draw);

  it.each([
    ["the next track", {}, 1],
    ["the first again after the last in repeat all", { currentIndex: 2 }, 0],
    ["nothing after the last in repeat none", { currentIndex: 2, repeat: "none" as const }, null],
    ["nothing after the last in repeat one", { currentIndex: 2, repeat: "one" as const }, null],
    ["any drawn track under shuffle", { shuffle: true, currentIndex: 1 }, 1],
    ["nothing in an empty queue", { queueLength: 0 }, null],
    ["nothing without a track", { hasTrack: false }, null],
  ])("tries %s", (_, patch, index) => expect(failed(patch)).toBe(index));
});

it("cycles the repeat mode none, all, one", () => {
  expect([nextRepeatMode("none"), nextRepeatMode("all"), nextRepeatMode("one")]).toEqual(["all", "one", "none"]);
});
