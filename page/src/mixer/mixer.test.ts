import { afterEach, describe, expect, it, vi } from "vitest";
import { mixerSetup } from "./testing";

afterEach(() => vi.restoreAllMocks());

const entry = (volume: number, isMuted = false, enabled = true) => ({ volume, isMuted, enabled });

async function loaded(stored: Record<string, unknown> = {}) {
  const setup = mixerSetup(stored);
  await setup.mixer.load();
  return setup;
}

describe("presets in settings.json", () => {
  it("are read with the older scene keys moved to the current ones", async () => {
    const { mixer } = await loaded({
      mixerPresets: { main: { mic: entry(10) }, avant: { mic: entry(20) }, brb: { mic: entry(30) }, intro: {} },
    });
    expect(Object.keys(mixer.current.presets).sort()).toEqual(["intro", "main_youtube", "pause", "standby"]);
    expect(mixer.current.presets.pause!.mic).toEqual(entry(30));
  });

  it("are saved under the scene id in lower case, then the tiles hear of them", async () => {
    const { mixer, store, settings, notices } = await loaded();
    mixer.applyScenePreset("PAUSE");
    mixer.toggleStripMute("bgm");
    await mixer.savePreset("PAUSE");
    const saved = store.values.get("mixerPresets") as Record<string, Record<string, unknown>>;
    expect(Object.keys(saved)).toEqual(["pause"]);
    expect(Object.keys(saved.pause!)).toEqual(["mic", "slot1", "slot2", "slot3", "slot4", "bgm"]);
    expect(saved.pause!.bgm).toEqual(entry(60, true));
    expect(store.saves).toBe(1);
    expect(settings.get("mixerPresets")).toBe(saved);
    expect(notices).toEqual(["MIXER PRESET SAVED (PAUSE)"]);
  });

  it("keep each entry's enabled flag when saved again", async () => {
    const { mixer, store } = await loaded({ mixerPresets: { pause: { mic: entry(10, false, false) } } });
    mixer.applyScenePreset("pause");
    mixer.toggleStripPreset("slot1");
    mixer.toggleStripPreset("slot1");
    await mixer.savePreset("pause");
    await mixer.savePreset("pause");
    const saved = store.values.get("mixerPresets") as Record<string, Record<string, { enabled: boolean }>>;
    expect(Object.values(saved.pause!).map((e) => e.enabled)).toEqual([false, false, true, true, true, true]);
  });

  it("are cleared by scene, also one without a preset, before any scene change under the empty key", async () => {
    const { mixer, store, notices } = await loaded({ mixerPresets: { intro: { mic: entry(1) } } });
    await mixer.savePreset("");
    expect(Object.keys(store.values.get("mixerPresets") as object)).toEqual(["intro", ""]);
    await mixer.clearPreset("INTRO");
    await mixer.clearPreset("outro");
    expect(store.values.get("mixerPresets")).toEqual({ "": expect.any(Object) });
    expect(notices).toEqual(["MIXER PRESET SAVED ()", "PRESET CLEARED (INTRO)", "PRESET CLEARED (OUTRO)"]);
  });

  it("stay changed on the page when the save fails, and the tiles hear nothing", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const { mixer, store, settings } = await loaded();
    store.failSave = true;
    mixer.toggleStripPreset("mic");
    await vi.waitFor(() => expect(error).toHaveBeenCalledWith("Failed to save mixer presets", expect.any(Error)));
    expect(mixer.current.presets[""]!.mic).toEqual(entry(80));
    expect(settings.get("mixerPresets")).toEqual({});
    expect(store.values.has("mixerPresets")).toBe(false);
  });

  it("stay empty when they cannot be read", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const setup = mixerSetup();
    setup.store.failGet = true;
    await setup.mixer.load();
    expect(error).toHaveBeenCalledWith("Failed to load mixer presets", expect.any(Error));
    expect(setup.mixer.current.presets).toEqual({});
  });
});

describe("a scene change", () => {
  it("applies the enabled entries of its preset to OBS and to the music", async () => {
    const { mixer, requests, events, strip, painter } = await loaded({
      mixerPresets: {
        pause: { mic: entry(10, true), slot1: entry(99, true, false), bgm: entry(15, true) },
      },
    });
    mixer.autoAssignInputs(["Desk", "Mic/Aux"]);
    requests.length = 0;
    mixer.applyScenePreset("PAUSE");
    expect(requests).toEqual([
      { type: "volume", inputName: "Mic/Aux", value: 0.1 },
      { type: "mute", inputName: "Mic/Aux", value: true },
    ]);
    expect(events).toEqual([
      { name: "bgm-volume-change", detail: { volume: 15, source: "mixer" } },
      { name: "bgm-mute-change", detail: { isMuted: true, source: "mixer" } },
    ]);
    expect([strip("mic").volume, strip("slot1").volume, strip("bgm").isMuted]).toEqual([10, 70, true]);
    expect(painter.faders.get("mic")!.value).toBe(10);
    expect(mixer.current.presetSceneId).toBe("pause");
  });

  it("without a preset only changes the scene the presets follow", async () => {
    const { mixer, requests, events } = await loaded();
    mixer.applyScenePreset("INTRO");
    expect([requests, events, mixer.current.presetSceneId]).toEqual([[], [], "intro"]);
  });

  // OBS runs requests side by side: any push of the old levels may land after the preset's.
  it("sends OBS no levels from before its preset when OBS's program scene changes first", async () => {
    const { mixer, requests } = await loaded({ mixerPresets: { pause: { slot1: entry(60) } } });
    const inputs = ["Desk", "Mic/Aux", "Music"];
    mixer.followObs(inputs, true);
    mixer.onObsVolumeChanged({ inputName: "Desk", inputVolumeMul: 1 });
    mixer.onObsMuteChanged({ inputName: "Desk", inputMuted: true });
    requests.length = 0;
    // The link's new program scene renders before the scene change reaches the mixer.
    mixer.followObs(inputs, true);
    mixer.applyScenePreset("PAUSE");
    mixer.followObs(inputs, true);
    mixer.onObsVolumeChanged({ inputName: "Desk", inputVolumeMul: 0.6 });
    mixer.followObs(inputs, true);
    const desk = requests.filter((r) => r.inputName === "Desk");
    expect(new Set(desk.map((r) => `${r.type} ${String(r.value)}`))).toEqual(new Set(["volume 0.6", "mute false"]));
    expect(requests.filter((r) => r.inputName === "Music")).toEqual([
      { type: "volume", inputName: "Music", value: 0.9 },
      { type: "mute", inputName: "Music", value: false },
    ]);
  });

  it.each([
    {
      change: "a reconnect",
      next: [
        [["Mic/Aux"], false],
        [["Mic/Aux"], true],
      ] as const,
      pushes: 2,
    },
    { change: "new inputs", next: [[["Mic/Aux", "Desk"], true]] as const, pushes: 1 },
    { change: "the same link again", next: [[["Mic/Aux"], true]] as const, pushes: 0 },
  ])("assigns and pushes the strips again after $change", async ({ next, pushes }) => {
    const { mixer, requests } = await loaded();
    mixer.followObs(["Mic/Aux"], true);
    requests.length = 0;
    for (const [inputs, isConnected] of next) mixer.followObs(inputs, isConnected);
    expect(requests.filter((r) => r.inputName === "Mic/Aux" && r.type === "volume")).toHaveLength(pushes);
  });

  it("makes the assignment push the initial values where no enabled entry covers a strip", async () => {
    const { mixer, requests } = await loaded({ mixerPresets: { intro: { slot1: entry(5) } } });
    mixer.applyScenePreset("intro");
    mixer.autoAssignInputs(["Desk", "Mic/Aux", "Music"]);
    expect(requests.filter((r) => r.type === "volume")).toEqual([
      { type: "volume", inputName: "Mic/Aux", value: 0.8 },
      { type: "volume", inputName: "Desk", value: 0.05 },
      { type: "volume", inputName: "Music", value: 0.9 },
    ]);
  });
});

describe("OBS feedback and the faders", () => {
  it("moves the strip of the input, at most to 100 %", async () => {
    const { mixer, strip, painter } = await loaded();
    mixer.autoAssignInputs(["Desk", "Mic/Aux"]);
    mixer.onObsVolumeChanged({ inputName: "Desk", inputVolumeMul: 1.5 });
    mixer.onObsMuteChanged({ inputName: "Mic/Aux", inputMuted: true });
    expect([strip("slot1").volume, strip("mic").isMuted]).toEqual([100, true]);
    expect(painter.faders.get("slot1")).toEqual({ value: 100, disabled: false });
  });

  it("leaves a held fader alone and sends its value to OBS only on release", async () => {
    const { mixer, strip, requests, painter } = await loaded();
    mixer.autoAssignInputs(["Desk", "Mic/Aux"]);
    requests.length = 0;
    mixer.faderDown("slot1", 40);
    mixer.faderMove("slot1", 45);
    mixer.onObsVolumeChanged({ inputName: "Desk", inputVolumeMul: 0.2 });
    expect([painter.faders.get("slot1")!.value, strip("slot1").volume, requests]).toEqual([45, 70, []]);
    mixer.faderUp("slot1", 50);
    expect(strip("slot1").volume).toBe(50);
    expect(requests).toEqual([{ type: "volume", inputName: "Desk", value: 0.5 }]);
  });

  it("tells the player of every music fader move, and hears only the player's own changes", async () => {
    const { mixer, strip, events } = await loaded();
    mixer.faderDown("bgm", 30);
    mixer.faderMove("bgm", 35);
    mixer.faderUp("bgm", 36);
    expect(events.map((e) => (e.detail as { volume: number }).volume)).toEqual([30, 35, 36]);
    mixer.onBgmVolumeChange({ volume: 80, source: "mixer" });
    mixer.onBgmMuteChange({ isMuted: true, source: "mixer" });
    expect([strip("bgm").volume, strip("bgm").isMuted]).toEqual([36, false]);
    mixer.onBgmVolumeChange({ volume: 80, source: "player" });
    mixer.onBgmMuteChange({ isMuted: true, source: "player" });
    expect([strip("bgm").volume, strip("bgm").isMuted]).toEqual([80, true]);
    expect(events).toHaveLength(3);
  });

  it.each([
    { drag: "a press and release at one point", moves: [], up: 50, told: [50] },
    { drag: "a release where the last move was", moves: [45], up: 45, told: [30, 45] },
    { drag: "a release past the last move", moves: [45], up: 47, told: [30, 45, 47] },
  ])("tells the player each music level once: $drag", async ({ moves, up, told }) => {
    const { mixer, strip, events } = await loaded();
    mixer.faderDown("bgm", moves.length ? 30 : up);
    for (const value of moves) mixer.faderMove("bgm", value);
    mixer.faderUp("bgm", up);
    expect(events.map((e) => (e.detail as { volume: number }).volume)).toEqual(told);
    expect(strip("bgm").volume).toBe(up);
  });

  it("ignores a mute press on a strip without a source", async () => {
    const { mixer, strip, requests, renders } = await loaded();
    const before = renders.length;
    mixer.toggleStripMute("slot2");
    expect([strip("slot2").isMuted, requests, renders.length]).toEqual([false, [], before]);
  });

  it("sends level buttons and mutes at once", async () => {
    const { mixer, requests, events } = await loaded();
    mixer.autoAssignInputs(["Mic/Aux"]);
    requests.length = 0;
    mixer.setStripVolume("mic", 20);
    mixer.toggleStripMute("mic");
    mixer.setStripVolume("bgm", 40);
    expect(requests).toEqual([
      { type: "volume", inputName: "Mic/Aux", value: 0.2 },
      { type: "mute", inputName: "Mic/Aux", value: true },
    ]);
    expect(events).toEqual([{ name: "bgm-volume-change", detail: { volume: 40, source: "mixer" } }]);
  });

  it("lets a chosen source wait for the next assignment, which replaces it unless locked", async () => {
    const { mixer, strip, requests } = await loaded();
    mixer.autoAssignInputs(["Desk", "Mic/Aux", "Music"]);
    requests.length = 0;
    mixer.setStripSource("slot1", "Music");
    expect([strip("slot1").source, requests]).toEqual(["Music", []]);
    mixer.autoAssignInputs(["Desk", "Mic/Aux", "Music"]);
    expect(strip("slot1").source).toBe("Desk");
    mixer.setStripSource("slot1", "Music");
    mixer.toggleStripLock("slot1");
    mixer.setStripSource("slot1", "");
    mixer.autoAssignInputs(["Desk", "Mic/Aux", "Music"]);
    expect([strip("slot1").source, strip("slot2").source]).toEqual(["Music", "Desk"]);
  });
});
