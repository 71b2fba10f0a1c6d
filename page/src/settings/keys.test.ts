import { describe, expect, it } from "vitest";
import { SETTINGS_DEFAULTS, type SettingsKey } from "./keys";
import { fakeSettings } from "./testing";

describe("the settings keys", () => {
  it.each<[string, SettingsKey, unknown, unknown]>([
    ["a text", "obsHotkey", "Ctrl+Alt+O", "Ctrl+Alt+O"],
    ["an empty text", "obsIp", "", undefined],
    ["a number for a text", "obsPort", 4455, undefined],
    ["a bool", "obsAutoConnect", false, false],
    ["a text for a bool", "obsAutoConnect", "false", undefined],
    ["a known memo size", "memoFontSize", "lg", "lg"],
    ["an unknown memo size", "memoFontSize", "xl", undefined],
    ["a platform", "activePlatform", "twitch", "twitch"],
    ["an unknown platform", "activePlatform", "TWITCH", undefined],
    ["an object", "sceneThumbnails", { intro: "/a.png" }, { intro: "/a.png" }],
    ["an array for an object", "mixerPresets", [], undefined],
    ["null", "twitchSettings", null, undefined],
  ])("reads %s as stored or not", async (_name, key, stored, expected) => {
    expect((await fakeSettings({ [key]: stored })).stored(key)).toEqual(expected);
  });

  it("falls back to each key's default when nothing usable is stored", async () => {
    const store = await fakeSettings({ obsIp: "", lastStreamSession: "yes" });
    expect(store.get("obsIp")).toBe("127.0.0.1");
    expect(store.get("lastStreamSession")).toBe(false);
    expect(store.get("chatViewer")).toEqual(SETTINGS_DEFAULTS.chatViewer);
  });
});
