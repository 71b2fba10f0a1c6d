import { describe, expect, it } from "vitest";
import { DomStripPainter, METER_FRAME_MS, type FrameScheduler, type StripElements } from "./painter";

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

  it("draws a meter frame at most every METER_FRAME_MS", () => {
    const { frames, painter, clock } = attached();
    painter.paintMeter("mic", { left: 10, right: 10 });
    frames.run();
    clock.now += 16;
    painter.paintMeter("mic", { left: 20, right: 20 });
    clock.now += METER_FRAME_MS;
    frames.run();
    clock.now += 10;
    painter.paintMeter("mic", { left: 30, right: 30 });
    frames.run();
    clock.now += METER_FRAME_MS;
    painter.paintMeter("mic", { left: 40, right: 40 });
    expect(frames.delays).toEqual([0, METER_FRAME_MS - 16, METER_FRAME_MS - 10, 0]);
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
