import { describe, expect, it } from "vitest";
import { faderValueAt, presetMenuPosition } from "./geometry";
import { mixerSetup } from "./testing";

const meter = (inputName: string, levels: number[][]) => ({ inputName, inputLevelsMul: levels });

function connected() {
  const setup = mixerSetup();
  setup.mixer.autoAssignInputs(["Desk", "Mic/Aux"]);
  return setup;
}

describe("OBS meters", () => {
  it.each([
    // levels per channel ([magnitude, peak, input peak]), MIC at 80 %: left, right
    [
      [
        [0, 0.5, 0.6],
        [0, 0.25, 0.3],
      ],
      0.5 ** 0.4 * 80,
      0.25 ** 0.4 * 80,
    ],
    // one channel: the right bar shows the left's level
    [[[0, 0.5, 0.6]], 0.5 ** 0.4 * 80, 0.5 ** 0.4 * 80],
    // a silent right channel also shows the left's level
    [
      [
        [0, 0.01, 0],
        [0, 0, 0],
      ],
      0.01 ** 0.4 * 80,
      0.01 ** 0.4 * 80,
    ],
    // over full scale is drawn full, then scaled by the fader
    [
      [
        [0, 2, 2],
        [0, 1, 1],
      ],
      80,
      80,
    ],
    [[], 0, 0],
  ])("levels %j draw left %d and right %d", (levels, left, right) => {
    const { mixer, painter } = connected();
    mixer.onObsMeters([meter("Mic/Aux", levels)]);
    expect(painter.meters.get("mic")!.left).toBeCloseTo(left, 6);
    expect(painter.meters.get("mic")!.right).toBeCloseTo(right, 6);
  });

  it("draws an event only 1000/30 ms after the last one drawn", () => {
    const { mixer, painter, clock } = connected();
    const drawnAt = (time: number, peak: number) => {
      clock.now = time;
      mixer.onObsMeters([meter("Mic/Aux", [[0, peak, peak]])]);
      return painter.meters.get("mic")!.left;
    };
    expect(drawnAt(1000, 1)).toBe(80);
    expect(drawnAt(1010, 0)).toBe(80);
    expect(drawnAt(1033, 0)).toBe(80);
    expect(drawnAt(1034, 0)).toBe(0);
  });

  it("scales by the value on the fader while it is dragged, and does not render", () => {
    const { mixer, painter, renders } = connected();
    mixer.faderDown("mic", 25);
    const before = renders.length;
    mixer.onObsMeters([meter("Mic/Aux", [[0, 1, 1]])]);
    expect(painter.meters.get("mic")!.left).toBe(25);
    mixer.onBgmMeter(50, 50);
    expect(renders.length).toBe(before);
  });

  it("keeps a muted OBS strip's bars, and empties those without a source", () => {
    const { mixer, painter } = connected();
    mixer.toggleStripMute("slot1");
    mixer.onObsMeters([meter("Desk", [[0, 1, 1]])]);
    expect(painter.meters.get("slot1")).toEqual({ left: 70, right: 70 });
    expect(painter.meters.get("slot2")).toEqual({ left: 0, right: 0 });
  });
});

describe("music meter", () => {
  it("shows the levels scaled by the BGM fader, and nothing while muted", () => {
    const { mixer, painter } = mixerSetup();
    mixer.onBgmMeter(50, 100);
    expect(painter.meters.get("bgm")).toEqual({ left: 30, right: 60 });
    mixer.toggleStripMute("bgm");
    mixer.onBgmMeter(50, 100);
    expect(painter.meters.get("bgm")).toEqual({ left: 0, right: 0 });
  });
});

describe("an OBS input that disappears while assigned", () => {
  it("turns its slot off and empties its bars, and nothing about it throws", () => {
    const { mixer, painter, requests, strip, clock } = connected();
    mixer.onObsMeters([meter("Desk", [[0, 1, 1]])]);
    mixer.autoAssignInputs(["Mic/Aux"]);
    clock.now = 100;
    expect(strip("slot1")).toMatchObject({ source: "", isDisabled: true });
    requests.length = 0;
    expect(() => {
      mixer.onObsMeters([meter("Mic/Aux", [[0, 1, 1]])]);
      mixer.onObsVolumeChanged({ inputName: "Desk", inputVolumeMul: 0.1 });
      mixer.onObsMuteChanged({ inputName: "Desk", inputMuted: true });
      mixer.toggleStripMute("slot1");
      mixer.setStripVolume("slot1", 20);
      // what a torn event would hand on
      mixer.onObsMeters(null as never);
      mixer.onObsMeters([{ inputName: "Mic/Aux" } as never]);
    }).not.toThrow();
    expect(painter.meters.get("slot1")).toEqual({ left: 0, right: 0 });
    expect(requests).toEqual([]);
  });

  it("keeps a locked slot's name while its input is gone", () => {
    const { mixer, strip, painter, clock } = connected();
    mixer.toggleStripLock("slot1");
    mixer.autoAssignInputs(["Mic/Aux"]);
    expect(strip("slot1")).toMatchObject({ source: "Desk", isDisabled: true });
    expect(painter.faders.get("slot1")).toEqual({ value: 70, disabled: true });
    clock.now = 100;
    mixer.onObsMeters([meter("Desk", [[0, 1, 1]])]);
    expect(painter.meters.get("slot1")).toEqual({ left: 0, right: 0 });
  });
});

describe("fader value from the pointer", () => {
  const track = { top: 100, height: 200 };
  it.each([
    [100, 100],
    [300, 0],
    [200, 50],
    [150, 75],
    [130, 85],
    [50, 100],
    [400, 0],
  ])("pointer at y %d gives %d", (y, value) => {
    expect(faderValueAt(y, track)).toBeCloseTo(value, 9);
  });

  it("gives 0 on a track with no height", () => {
    expect(faderValueAt(10, { top: 0, height: 0 })).toBe(0);
  });
});

describe("preset menu position", () => {
  it.each([
    [10, 20, { top: 20, left: 10 }],
    [1000, 1900, { top: 1770, left: 830 }],
  ])("at %d, %d in a 1080 x 1920 window", (x, y, expected) => {
    expect(presetMenuPosition(x, y, 1080, 1920)).toEqual(expected);
  });
});
