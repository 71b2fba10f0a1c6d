import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { clampLevel, faderLevel, presetLevel } from "./masterControl";
import { fakeMaster } from "./testing";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const volumes = (sent: [string, unknown?][]) => sent.filter(([cmd]) => cmd === "set_master_volume").map(([, v]) => v);
const announced = (events: [string, unknown?][]) =>
  events.filter(([name]) => name === "bgm-volume-change").map(([, d]) => (d as { volume: number }).volume);

describe("levels", () => {
  it.each([
    [150, 100],
    [-20, 0],
    [42.5, 42.5],
    [NaN, null],
    [Infinity, null],
    ["50", null],
  ])("%s is taken as %s", (value, level) => expect(clampLevel(value)).toBe(level));

  it.each([
    ["above the top", -30, 100],
    ["at the top", 100, 100],
    ["a quarter down", 150, 75],
    ["below the bottom", 400, 0],
  ])("the fader %s gives %s", (_, y, level) => expect(faderLevel(y, 100, 200)).toBe(level));

  it("gives 0 for a fader of no height", () => expect(faderLevel(10, 0, 0)).toBe(0));

  it.each([
    ["loud", 60],
    ["normal", 40],
    ["quiet", 20],
  ] as const)("the default %s preset is %s %%", (name, level) => {
    expect(presetLevel({ quiet: 0.2, normal: 0.4, loud: 0.6 }, name)).toBeCloseTo(level, 9);
  });

  it("keeps a stored preset above 1 at 100 %", () =>
    expect(presetLevel({ quiet: 0, normal: 0, loud: 3 }, "loud")).toBe(100));
});

describe("the master section", () => {
  it("tells the engine 40 % at start without announcing, even with another stored normal preset", () => {
    const { master, sent, events } = fakeMaster({ quiet: 0.1, normal: 0.7, loud: 0.9 });
    master.start();
    expect(sent).toEqual([["set_master_volume", 40]]);
    expect(events).toEqual([]);
    master.applyPreset("normal");
    expect(master.getView().level).toBeCloseTo(70, 9);
  });

  it("L with the default presets gives 60 % and announces 60", () => {
    const { master, sent, events } = fakeMaster();
    master.applyPreset("loud");
    expect(sent).toEqual([["set_master_volume", 60]]);
    expect(events).toEqual([["bgm-volume-change", { volume: 60, source: "player" }]]);
  });

  it("FADE at 60 % falls to 0 in twenty announced steps over one second and rises back the same way", async () => {
    const { master, sent, events } = fakeMaster();
    master.setLevel(60);
    sent.length = events.length = 0;
    master.toggleFade();
    await vi.advanceTimersByTimeAsync(950);
    expect(master.getView().level).toBeGreaterThan(0);
    await vi.advanceTimersByTimeAsync(50);
    expect(announced(events)).toHaveLength(20);
    expect(announced(events).at(-1)).toBe(0);
    await vi.advanceTimersByTimeAsync(1000);
    expect(announced(events)).toHaveLength(20);
    master.toggleFade();
    await vi.advanceTimersByTimeAsync(1000);
    expect(announced(events)).toHaveLength(40);
    expect(master.getView()).toEqual({ level: 60, muted: false });
    expect(volumes(sent)).toEqual(announced(events));
  });

  it("FADE at 0 % with no level remembered rises to the normal preset", async () => {
    const { master } = fakeMaster();
    master.setLevel(0);
    master.toggleFade();
    await vi.advanceTimersByTimeAsync(1000);
    expect(master.getView().level).toBeCloseTo(40, 9);
  });

  it("FADE while muted unmutes first, announced, then fades", async () => {
    const { master, sent, events } = fakeMaster();
    master.toggleMute();
    master.toggleFade();
    expect(sent.slice(1)).toEqual([["set_master_mute", false]]);
    expect(events.slice(1)).toEqual([["bgm-mute-change", { isMuted: false, source: "player" }]]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(master.getView()).toEqual({ level: 0, muted: false });
  });

  it("FADE follows the clock: late timer ticks take fewer steps and still end at one second", async () => {
    const { master, events } = fakeMaster();
    master.setLevel(60);
    events.length = 0;
    master.toggleFade();
    // Each tick comes late, as on a busy machine: at 300, 600 and 1100 ms.
    for (const lateBy of [250, 250, 450]) {
      vi.setSystemTime(Date.now() + lateBy);
      await vi.advanceTimersByTimeAsync(50);
    }
    expect(announced(events)).toEqual([42, 24, 0]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(announced(events)).toHaveLength(3);
  });

  it("a fader move during a fade stops the fade", async () => {
    const { master } = fakeMaster();
    master.toggleFade();
    await vi.advanceTimersByTimeAsync(200);
    master.setLevel(80);
    await vi.advanceTimersByTimeAsync(2000);
    expect(master.getView().level).toBe(80);
  });

  it("applies the mixer's changes without announcing and ignores its own and malformed ones", () => {
    const { master, sent, events } = fakeMaster();
    master.received("bgm-volume-change", { volume: 75, source: "mixer" });
    master.received("bgm-volume-change", { volume: 10, source: "player" });
    master.received("bgm-volume-change", { volume: NaN, source: "mixer" });
    master.received("bgm-volume-change", undefined);
    master.received("bgm-mute-change", { isMuted: true, source: "mixer" });
    master.received("bgm-mute-change", { isMuted: "yes" as unknown as boolean, source: "mixer" });
    master.received("bgm-mute-change", { isMuted: false, source: "player" });
    expect(sent).toEqual([
      ["set_master_volume", 75],
      ["set_master_mute", true],
    ]);
    expect(events).toEqual([]);
    expect(master.getView()).toEqual({ level: 75, muted: true });
  });

  it("MUTE toggles and announces each change", () => {
    const { master, events } = fakeMaster();
    master.toggleMute();
    master.toggleMute();
    expect(events).toEqual([
      ["bgm-mute-change", { isMuted: true, source: "player" }],
      ["bgm-mute-change", { isMuted: false, source: "player" }],
    ]);
  });
});
