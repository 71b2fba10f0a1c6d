import { describe, expect, it } from "vitest";
import {
  DomStripPainter,
  METER_FRAME_MS,
  METER_FRAME_SLACK_MS,
  type FrameScheduler,
  type StripElements,
} from "./painter";

class ManualFrames {
  private next = 1;
  readonly pending = new Map<number, () => void>();
  readonly delays: number[] = [];
  readonly schedule: FrameScheduler = (callback, delayMs) => {
    const id = this.next++;
    this.pending.set(id, callback);
    this.delays.push(delayMs);
    return () => this.pending.delete(id);
  };
  run(): void {
    const callbacks = [...this.pending.values()];
    this.pending.clear();
    for (const callback of callbacks) callback();
  }
}

// Elements that count their writes.
function elements() {
  const writes: string[] = [];
  const paintable = (name: string) => {
    let transform = "";
    return {
      style: {
        get transform() {
          return transform;
        },
        set transform(value: string) {
          writes.push(`${name} ${value}`);
          transform = value;
        },
      },
    };
  };
  const bar = (name: string) => ({ show: (percent: number) => void writes.push(`${name} ${percent}`) });
  const parts: StripElements = {
    knob: paintable("knob"),
    fill: paintable("fill"),
    label: { textContent: "" },
    meterLeft: bar("left"),
    meterRight: bar("right"),
  };
  return { parts, writes };
}

function attached() {
  const frames = new ManualFrames();
  const clock = { now: 1000 };
  const painter = new DomStripPainter(frames.schedule, () => clock.now);
  const { parts, writes } = elements();
  painter.attach("mic", parts);
  writes.length = 0;
  return { frames, painter, parts, writes, clock };
}

// A frame drawn at 10 %, then a report of 30 % `soonerMs` later, which waits
// for a later frame: at the latest a frame and its slack after the first.
function heldAfterFrame(soonerMs: number) {
  const setup = attached();
  setup.painter.paintMeter("mic", { left: 10, right: 10 });
  setup.frames.run();
  setup.clock.now += soonerMs;
  setup.painter.paintMeter("mic", { left: 30, right: 30 });
  expect(setup.frames.delays.at(-1)).toBe(METER_FRAME_MS + METER_FRAME_SLACK_MS - soonerMs);
  return setup;
}

describe("meter painting", () => {
  it("writes many level events as one write per bar in the next frame, then asks for no more frames", () => {
    const { frames, painter, writes } = attached();
    for (const level of [10, 20, 42.2]) painter.paintMeter("mic", { left: level, right: level / 2 });
    expect(frames.pending.size).toBe(1);
    expect(writes).toEqual([]);
    frames.run();
    expect(writes).toEqual(["left 42", "right 21"]);
    expect(frames.pending.size).toBe(0);
  });

  it("draws the loudest levels since the last frame, not a silent one after them", () => {
    const { frames, painter, writes } = attached();
    painter.paintMeter("mic", { left: 40, right: 10 });
    painter.paintMeter("mic", { left: 0, right: 30 });
    frames.run();
    expect(writes).toEqual(["left 40", "right 30"]);
    painter.paintMeter("mic", { left: 0, right: 0 });
    frames.run();
    expect(writes.slice(2)).toEqual(["left 0", "right 0"]);
  });

  it("draws a report that comes about a frame after the last frame in the report's own turn", () => {
    const { frames, painter, clock } = attached();
    painter.paintMeter("mic", { left: 10, right: 10 });
    frames.run();
    clock.now += METER_FRAME_MS - METER_FRAME_SLACK_MS;
    painter.paintMeter("mic", { left: 20, right: 20 });
    expect(frames.delays).toEqual([0, 0]);
  });

  it("holds a sooner report for the next one, which draws the loudest of them", () => {
    const { frames, painter, clock, writes } = heldAfterFrame(50);
    clock.now += 50;
    painter.paintMeter("mic", { left: 20, right: 20 });
    expect(frames.pending.size).toBe(1);
    expect(frames.delays.at(-1)).toBe(0);
    frames.run();
    expect(writes).toEqual(["left 10", "right 10", "left 30", "right 30"]);
  });

  it("draws a held report a frame and its slack after the last frame when no other report comes", () => {
    const { frames, writes } = heldAfterFrame(10);
    frames.run();
    expect(writes.slice(2)).toEqual(["left 30", "right 30"]);
  });

  it.each([
    ["OBS's, every 50 ms", 50],
    ["the music's, every 100 ms", 100],
  ])("draws %s ten times a second, each frame in a report's own turn", (_source, periodMs) => {
    const { frames, painter, clock } = attached();
    let drawn = 0;
    for (let i = 0; i < 1000 / periodMs; i++) {
      // Each report comes up to 10 ms late.
      clock.now = 1000 + i * periodMs + ((i * 7) % 11);
      painter.paintMeter("mic", { left: i % 2 ? 20 : 40, right: 10 });
      if (frames.delays.at(-1) !== 0 || frames.pending.size === 0) continue;
      frames.run();
      drawn++;
    }
    expect(drawn).toBe(10);
  });

  it("asks for no frame while the levels stay as they are drawn", () => {
    const { frames, painter, writes } = attached();
    painter.paintMeter("mic", { left: 0, right: 0 });
    painter.paintMeter("mic", { left: 0.1, right: 0.2 });
    expect(frames.pending.size).toBe(0);
    painter.paintMeter("mic", { left: 50, right: 0 });
    frames.run();
    painter.paintMeter("mic", { left: 50.1, right: 0 });
    expect(frames.pending.size).toBe(0);
    expect(writes).toEqual(["left 50"]);
  });

  it("asks for no frame while out of sight, and draws the latest levels when back", () => {
    const { frames, painter, writes } = attached();
    painter.paintMeter("mic", { left: 10, right: 10 });
    painter.setInSight(false);
    expect(frames.pending.size).toBe(0);
    for (const level of [20, 30]) painter.paintMeter("mic", { left: level, right: level });
    expect(frames.pending.size).toBe(0);
    painter.setInSight(true);
    frames.run();
    expect(writes).toEqual(["left 30", "right 30"]);
    painter.setInSight(false);
    painter.setInSight(true);
    expect(frames.pending.size).toBe(0);
  });

  it("stops a pending frame when disposed", () => {
    const { frames, painter } = attached();
    painter.paintMeter("mic", { left: 50, right: 50 });
    painter.dispose();
    expect(frames.pending.size).toBe(0);
  });
});

describe("fader painting", () => {
  it.each([
    [42.4, false, "translateY(-42.4%)", "scaleY(0.424)", "42%"],
    [42.6, false, "translateY(-42.6%)", "scaleY(0.426)", "43%"],
    // a disabled strip shows an empty fill and OFF whatever is painted
    [80, true, "translateY(0%)", "scaleY(0)", "OFF"],
  ])("%d (disabled %s)", (value, disabled, knob, fill, label) => {
    const { painter, parts } = attached();
    painter.paintFader("mic", value, disabled);
    expect([parts.knob.style.transform, parts.fill.style.transform, parts.label.textContent]).toEqual([
      knob,
      fill,
      label,
    ]);
  });

  it("gives elements that appear later what was painted before", () => {
    const painter = new DomStripPainter(new ManualFrames().schedule);
    painter.paintFader("bgm", 60, false);
    const { parts } = elements();
    painter.attach("bgm", parts);
    expect(parts.label.textContent).toBe("60%");
  });
});
