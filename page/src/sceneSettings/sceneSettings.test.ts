import { describe, expect, it } from "vitest";
import { fakeLibrary } from "../music/testing";
import { SONG_TEMPLATE, type TrackData } from "../music/trackData";
import { fakeSettings, FakeSettings, FakeStore } from "../settings/testing";
import {
  clearPreset,
  initialValues,
  readStoredFlags,
  savePreset,
  saveSceneSettings,
  type SceneSettingsValues,
} from "./sceneSettings";

// A library and a settings store whose writes land in one log, in order.
async function setUp(library: Partial<TrackData>, settings: Record<string, unknown> = {}) {
  const log: string[] = [];
  const lib = await fakeLibrary(library);
  const store = new FakeStore(settings);
  const set = store.set.bind(store);
  const save = store.save.bind(store);
  store.set = async (key, value) => {
    log.push(`set ${key}`);
    await set(key, value);
  };
  store.save = async () => {
    log.push("save settings.json");
    await save();
  };
  const ops = lib.ops();
  const track = {
    trackData: ops.trackData,
    updateSceneAssignment: async (...args: Parameters<typeof ops.updateSceneAssignment>) => {
      log.push(`assignment ${args[0]}`);
      await ops.updateSceneAssignment(...args);
    },
    updateSongMetadata: async (...args: Parameters<typeof ops.updateSongMetadata>) => {
      log.push(`song ${args[0]}`);
      await ops.updateSongMetadata(...args);
    },
  };
  const loaded = await new FakeSettings(store).loaded();
  const save_ = (scene: string, values: SceneSettingsValues) =>
    saveSceneSettings(scene, values, { store: loaded, track, close: () => log.push("close") });
  return { log, lib, store, save: save_, thumbnails: () => loaded.get("sceneThumbnails") };
}

const PLAYLIST = { type: "playlist" as const, id: "Chill" };
const SONG = { type: "song" as const, id: "a.mp3" };

describe("scene settings at opening", () => {
  it.each([
    [
      "a playlist (song fades not used)",
      { intro: PLAYLIST },
      { fadeIn: 0, fadeOut: 0, repeatMode: "all", isShuffle: false },
    ],
    [
      "a song with a record",
      { intro: { ...SONG, repeatMode: "one" as const, isShuffle: true } },
      { fadeIn: 2, fadeOut: 3.5, repeatMode: "one", isShuffle: true },
    ],
    ["a song without a record", { intro: { type: "song" as const, id: "new.mp3" } }, { fadeIn: 0, fadeOut: 0 }],
    ["no assignment", {}, { fadeIn: 0, fadeOut: 0, repeatMode: "all", isShuffle: false }],
  ])("with %s", async (_, sceneAssignments, expected) => {
    const { lib } = await setUp({ sceneAssignments, songs: { "a.mp3": { fadeIn: 2, fadeOut: 3.5 } } });
    const values = initialValues("intro", lib.data(), { intro: "/p/intro.png" });
    expect(values).toMatchObject({ ...expected, thumbnail: "/p/intro.png", automation: false });
  });

  it("reads a disabled preset as a preset, and only its own scene's automation", async () => {
    const store = await fakeSettings({
      mixerPresets: { outro: { mic: { volume: 10, isMuted: false, enabled: false } } },
      introAutoSwitch: true,
      outroAutoStop: true,
    });
    expect(readStoredFlags(store, "outro")).toEqual({ hasPreset: true, automation: true });
    expect(readStoredFlags(store, "intro")).toEqual({ hasPreset: false, automation: true });
    expect(readStoredFlags(store, "standby")).toEqual({ hasPreset: false, automation: undefined });
  });
});

describe("scene settings save", () => {
  const values = (over: Partial<SceneSettingsValues> = {}): SceneSettingsValues => ({
    fadeIn: 1.5,
    fadeOut: 4,
    thumbnail: "/p/new.png",
    repeatMode: "none",
    isShuffle: true,
    automation: true,
    ...over,
  });

  it("a playlist: settings.json once, then the assignment, no song record, then close", async () => {
    const t = await setUp({ sceneAssignments: { intro: PLAYLIST } }, { sceneThumbnails: { pause: "/p/pause.png" } });
    await t.save("intro", values());
    expect(t.log).toEqual([
      "set sceneThumbnails",
      "set introAutoSwitch",
      "save settings.json",
      "assignment intro",
      "close",
    ]);
    expect(t.thumbnails()).toEqual({ pause: "/p/pause.png", intro: "/p/new.png" });
    expect(t.store.values.get("sceneThumbnails")).toEqual({ pause: "/p/pause.png", intro: "/p/new.png" });
    expect(t.store.values.get("introAutoSwitch")).toBe(true);
    expect(t.lib.data().sceneAssignments.intro).toEqual({ ...PLAYLIST, repeatMode: "none", isShuffle: true });
    expect(t.lib.data().songs).toEqual({});
  });

  it("a song without a record gets one from the template with the slider fades", async () => {
    const t = await setUp({ sceneAssignments: { outro: SONG } });
    await t.save("outro", values({ fadeIn: 0, fadeOut: 0, isShuffle: false, automation: false }));
    expect(t.log).toContain("song a.mp3");
    expect(t.store.values.get("outroAutoStop")).toBe(false);
    expect(t.lib.data().songs["a.mp3"]).toEqual({ ...SONG_TEMPLATE, fadeIn: 0, fadeOut: 0 });
    // The shuffle of a song assignment goes back as it was read: false when absent.
    expect(t.lib.data().sceneAssignments.outro).toEqual({ ...SONG, repeatMode: "none", isShuffle: false });
  });

  it.each(["standby", "pause", "main_youtube", "main_twitch"])(
    "for %s writes neither automation key",
    async (scene) => {
      const t = await setUp({});
      await t.save(scene, values());
      expect(t.log).toEqual(["set sceneThumbnails", "save settings.json", "close"]);
      expect(t.store.values.has("introAutoSwitch") || t.store.values.has("outroAutoStop")).toBe(false);
    },
  );

  it("an emptied picture removes the scene's key", async () => {
    const t = await setUp({}, { sceneThumbnails: { pause: "/p/pause.png", intro: "/p/intro.png" } });
    await t.save("pause", values({ thumbnail: "" }));
    expect(t.store.values.get("sceneThumbnails")).toEqual({ intro: "/p/intro.png" });
    expect(t.thumbnails()).toEqual({ intro: "/p/intro.png" });
  });

  it("a failed settings save ends there: the library is untouched and the dialog stays open", async () => {
    const t = await setUp({ sceneAssignments: { intro: SONG } });
    t.store.failSave = true;
    await expect(t.save("intro", values())).rejects.toThrow("disk full");
    expect(t.log.slice(0, 3)).toEqual(["set sceneThumbnails", "set introAutoSwitch", "save settings.json"]);
    expect(t.log).not.toContain("close");
    expect(t.lib.data().sceneAssignments.intro).toEqual(SONG);
    expect(t.thumbnails()).toEqual({});
    expect(t.store.values.has("sceneThumbnails") || t.store.values.has("introAutoSwitch")).toBe(false);
  });
});

describe("preset buttons", () => {
  it("send at once, without SAVE SETTINGS: CLEAR then close has still cleared", () => {
    const sent: [string, string][] = [];
    const send = (name: string, scene: string) => void sent.push([name, scene]);
    expect(savePreset("pause", send)).toBe(true);
    expect(clearPreset("pause", send)).toBe(false);
    expect(sent).toEqual([
      ["request-save-mixer-preset", "pause"],
      ["request-clear-mixer-preset", "pause"],
    ]);
  });
});
