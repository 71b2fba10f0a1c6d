import { describe, expect, it } from "vitest";
import { hasEnabledPreset, migrateLegacyScenes, sceneAfterObsLoss, sceneForClick, sceneForRequest } from "./scenes";

describe("scene selection", () => {
  it.each([
    ["INTRO", "youtube", "", "intro"],
    ["INTRO", "youtube", "intro", "main_youtube"],
    ["INTRO", "twitch", "intro", "main_twitch"],
    ["MAIN", "twitch", "", "main_twitch"],
    ["MAIN", "youtube", "main_youtube", "main_youtube"],
    ["Pause", "youtube", "standby", "pause"],
  ])("a click on %s on %s with local scene %j targets %s", (name, platform, local, target) => {
    expect(sceneForClick(name, platform as "youtube" | "twitch", local)).toBe(target);
  });

  it("a request for main in capitals on twitch targets the twitch main scene, with no toggle back", () => {
    expect(sceneForRequest("MAIN", "twitch")).toBe("main_twitch");
    expect(sceneForRequest("intro", "youtube")).toBe("intro");
  });
});

describe("the lit tile after OBS went away", () => {
  it.each([
    ["intro", "intro", ""],
    ["main_youtube", "main_youtube", ""],
    ["pause", "intro", "pause"],
    ["", "standby", ""],
  ])("local scene %j, last from OBS %j: %j", (local, fromObs, lit) => {
    expect(sceneAfterObsLoss(local, fromObs)).toBe(lit);
  });
});

describe("legacy scene migration", () => {
  it("moves main, avant and brb to their new ids, replacing what was there", () => {
    const result = migrateLegacyScenes(
      { main: "/old.png", main_youtube: "/new.png", avant: "" },
      { brb: { mic: { enabled: true } }, outro: {} },
    );
    expect(result.thumbnails).toEqual({ main_youtube: "/old.png", avant: "" });
    expect(result.presets).toEqual({ pause: { mic: { enabled: true } }, outro: {} });
    expect(result.changed).toBe(true);
  });

  it("changes nothing without legacy keys", () => {
    const result = migrateLegacyScenes({ standby: "/a.png" }, { pause: {} });
    expect(result.changed).toBe(false);
  });

  it("shows the preset badge only for an enabled entry", () => {
    expect(hasEnabledPreset({ mic: { enabled: false }, bgm: { enabled: true } })).toBe(true);
    expect(hasEnabledPreset({ mic: { enabled: false } })).toBe(false);
    expect(hasEnabledPreset(undefined)).toBe(false);
  });
});
