import { describe, expect, it } from "vitest";
import { PlaybackDrawing, type DrawTargets } from "./playbackDrawing";
import type { PlayerFrame } from "./scenePlayer";

// A page whose deliveries, timers and writes the test steps by hand.
function setup(initial: PlayerFrame) {
  let frame = initial;
  let now = 0;
  const deliveries: (() => void)[] = [];
  const timers = new Map<number, { at: number; run: () => void }>();
  let nextTimer = 1;
  const writes: string[] = [];
  const element = (name: string) => ({
    style: {
      set transform(value: string) {
        writes.push(`${name} ${value}`);
      },
    },
  });
  const targets: DrawTargets = {
    progress: element("progress"),
    time: {
      set textContent(value: string | null) {
        writes.push(`time ${value}`);
      },
    },
    left: element("left"),
    right: element("right"),
  };
  const drawing = new PlaybackDrawing(
    {
      frameAt: () => frame,
      masterLevel: () => 50,
      targets: () => targets,
      now: () => now,
      afterDelivery: (run) => deliveries.push(run),
      setTimeout: (run, ms) => {
        timers.set(nextTimer, { at: now + ms, run });
        return nextTimer++;
      },
      clearTimeout: (timer) => timers.delete(timer as number),
    },
    50,
  );
  const lamp = (name: string) => ({
    style: {
      set opacity(value: string) {
        writes.push(`${name} ${value || "lit"}`);
      },
    },
  });
  return {
    drawing,
    writes,
    lamp,
    pendingTimers: () => timers.size,
    show: (next: Partial<PlayerFrame>) => (frame = { ...frame, ...next }),
    endDelivery: () => deliveries.splice(0).forEach((run) => run()),
    advance: (ms: number) => {
      now += ms;
      for (const [id, timer] of [...timers]) {
        if (timer.at > now) continue;
        timers.delete(id);
        timer.run();
      }
    },
  };
}

// A page that has drawn `frame` once, its writes forgotten.
function drawn(frame: PlayerFrame) {
  const page = setup(frame);
  page.drawing.drawNow();
  page.writes.length = 0;
  return page;
}

const start: PlayerFrame = { percent: 10, seconds: 61, left: 80, right: 40 };

describe("PlaybackDrawing", () => {
  it("writes the levels once per delivery, however many reports it held", () => {
    const page = drawn(start);
    page.show({ left: 60, right: 20 });
    page.drawing.reported();
    page.drawing.reported();
    page.drawing.reported();
    expect(page.writes).toEqual([]);
    page.endDelivery();
    expect(page.writes).toEqual(["left scaleY(0.30)", "right scaleY(0.10)"]);
  });

  it("writes the loudest levels of a delivery, not the silent report after a burst", () => {
    const page = drawn(start);
    page.show({ left: 90, right: 10 });
    page.drawing.reported();
    page.show({ left: 0, right: 30 });
    page.drawing.reported();
    page.endDelivery();
    expect(page.writes).toEqual(["left scaleY(0.45)", "right scaleY(0.15)"]);
    page.drawing.reported();
    page.endDelivery();
    expect(page.writes.slice(2)).toEqual(["left scaleY(0.00)"]);
  });

  it("writes a changed transport half a period after the levels, in a write of its own", () => {
    const page = drawn(start);
    page.show({ left: 60, seconds: 62, percent: 10.5 });
    page.drawing.reported();
    page.endDelivery();
    expect(page.writes).toEqual(["left scaleY(0.30)"]);
    page.advance(49);
    expect(page.writes).toHaveLength(1);
    page.advance(1);
    expect(page.writes).toEqual(["left scaleY(0.30)", "progress scaleX(0.105)", "time 01:02"]);
  });

  it("moves the bar only with the time text, to where it is when the text changes", () => {
    const page = drawn(start);
    page.show({ percent: 10.4 });
    page.drawing.reported();
    page.endDelivery();
    page.advance(100);
    expect(page.writes).toEqual([]);
    expect(page.pendingTimers()).toBe(0);
    page.show({ percent: 10.9, seconds: 62 });
    page.drawing.reported();
    page.endDelivery();
    page.advance(50);
    expect(page.writes).toEqual(["progress scaleX(0.109)", "time 01:02"]);
  });

  it("schedules nothing while the transport and the levels show what they would write", () => {
    const page = drawn(start);
    page.drawing.reported();
    page.endDelivery();
    expect(page.writes).toEqual([]);
    expect(page.pendingTimers()).toBe(0);
  });

  it("blinks the lamps with the time text, in its write: lit on even seconds, dimmed on odd ones", () => {
    const page = drawn(start);
    const removeTransport = page.drawing.lamp(page.lamp("transport lamp"));
    page.drawing.lamp(page.lamp("card lamp"));
    expect(page.writes).toEqual(["transport lamp 0.5", "card lamp 0.5"]);
    page.writes.length = 0;
    page.show({ seconds: 62 });
    page.drawing.reported();
    page.endDelivery();
    page.advance(50);
    expect(page.writes).toEqual(["time 01:02", "transport lamp lit", "card lamp lit"]);
    page.writes.length = 0;
    removeTransport();
    page.show({ seconds: 63.5 });
    page.drawing.reported();
    page.endDelivery();
    page.advance(50);
    expect(page.writes).toEqual(["time 01:03", "card lamp 0.5"]);
  });

  it("draws both at once when asked, and a cancelled transport write never comes", () => {
    const page = setup(start);
    page.drawing.drawNow();
    expect(page.writes).toEqual(["left scaleY(0.40)", "right scaleY(0.20)", "progress scaleX(0.100)", "time 01:01"]);
    page.writes.length = 0;
    page.show({ seconds: 63 });
    page.drawing.reported();
    page.endDelivery();
    page.drawing.cancel();
    page.advance(100);
    expect(page.writes).toEqual([]);
    expect(page.pendingTimers()).toBe(0);
  });
});
