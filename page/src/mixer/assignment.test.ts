import { describe, expect, it } from "vitest";
import { autoAssignInputs } from "./assignment";
import { INITIAL_STRIPS, MIC_NAME_PATTERN, type MixerStrip, type StripId } from "./strips";

const sources = (strips: MixerStrip[] | null) =>
  Object.fromEntries((strips ?? []).map((s) => [s.id, s.isDisabled ? `(${s.source})` : s.source]));

const lock = (strips: readonly MixerStrip[], id: StripId, source: string) =>
  strips.map((s) => (s.id === id ? { ...s, isLocked: true, source } : s));

describe("automatic assignment", () => {
  it("gives MIC the microphone and the slots the other inputs in order; empty slots are off", () => {
    expect(sources(autoAssignInputs(INITIAL_STRIPS, ["A", "B", "Mic/Aux"], undefined))).toEqual({
      mic: "Mic/Aux",
      slot1: "A",
      slot2: "B",
      slot3: "()",
      slot4: "()",
      bgm: "INTERNAL_BGM",
    });
  });

  it("does nothing while OBS reported no inputs", () => {
    expect(autoAssignInputs(INITIAL_STRIPS, [], undefined)).toBeNull();
  });

  it.each([
    // locked slot, its source, inputs, expected slot sources
    ["slot1", "C", ["A", "B", "C", "Mic/Aux"], ["C", "A", "B", "()"]],
    ["slot2", "A", ["A", "B", "C", "Mic/Aux"], ["B", "A", "C", "()"]],
    ["slot3", "A", ["A", "B", "Mic/Aux"], ["B", "()", "A", "()"]],
    // its input is gone: off, but the name stays for its return
    ["slot2", "Gone", ["A", "B", "Mic/Aux"], ["A", "(Gone)", "B", "()"]],
  ] as const)("keeps locked %s on %s", (id, source, inputs, expected) => {
    const result = sources(autoAssignInputs(lock(INITIAL_STRIPS, id, source), inputs, undefined));
    expect([result.slot1, result.slot2, result.slot3, result.slot4]).toEqual(expected);
  });

  it("brings a locked slot back when its input returns", () => {
    const gone = autoAssignInputs(lock(INITIAL_STRIPS, "slot1", "Desk"), ["Mic/Aux", "Music"], undefined)!;
    expect(gone[1]).toMatchObject({ source: "Desk", isDisabled: true });
    const back = autoAssignInputs(gone, ["Desk", "Mic/Aux", "Music"], undefined)!;
    expect(back[1]).toMatchObject({ source: "Desk", isDisabled: false });
    expect(back[2]).toMatchObject({ source: "Music", isDisabled: false });
  });

  it("leaves MIC off without a microphone", () => {
    expect(autoAssignInputs(INITIAL_STRIPS, ["Desktop Audio"], undefined)![0]).toMatchObject({
      source: "",
      isDisabled: true,
    });
  });

  it("takes volume and mute from the enabled preset entries only", () => {
    const strips = autoAssignInputs(INITIAL_STRIPS, ["A", "Mic/Aux"], {
      mic: { volume: 33, isMuted: true, enabled: true },
      slot1: { volume: 5, isMuted: true, enabled: false },
      slot2: { volume: 12, isMuted: true, enabled: true },
    })!;
    expect(strips.slice(0, 3).map((s) => [s.volume, s.isMuted])).toEqual([
      [33, true],
      [70, false],
      [12, true],
    ]);
  });
});

describe("MIC_NAME_PATTERN", () => {
  it.each([
    ["Mic/Aux", true],
    ["USB マイク", true],
    ["Studio Microphone", true],
    ["dynamic MIC 2", true],
    ["Desktop Audio", false],
    ["Aux Return", false],
    ["Media Source", false],
  ])("%s -> %s", (name, matches) => {
    expect(MIC_NAME_PATTERN.test(name)).toBe(matches);
  });
});
