import { describe, expect, it } from "vitest";
import type { SettingsKey } from "./keys";
import { fakeSettings, FakeSettings, FakeStore } from "./testing";
import { settingSource } from "./useSetting";

// Counts the notifications each key's reader gets.
function listen(store: FakeSettings, keys: SettingsKey[]) {
  const heard = new Map<SettingsKey, number>(keys.map((key) => [key, 0]));
  for (const key of keys) store.subscribe(key, () => heard.set(key, heard.get(key)! + 1));
  return heard;
}

describe("the settings store", () => {
  it("opens and reads the file once, however many callers wait for it", async () => {
    const store = new FakeSettings(new FakeStore({ obsIp: "192.0.2.1", activePlatform: "twitch" }));
    const heard = listen(store, ["obsIp", "memoFontSize"]);
    expect(store.get("activePlatform")).toBe("youtube");
    const [a, b] = await Promise.all([store.loaded(), store.loaded()]);
    await store.loaded();
    expect(a).toBe(b);
    expect(store.opens).toBe(1);
    expect(store.get("obsIp")).toBe("192.0.2.1");
    expect(store.get("activePlatform")).toBe("twitch");
    expect([...heard.values()]).toEqual([1, 1]);
  });

  it("tries a failed load again on the next call", async () => {
    const file = new FakeStore({ obsPort: "4460" });
    const store = new FakeSettings(file);
    file.failGet = true;
    await expect(store.loaded()).rejects.toThrow("store unreadable");
    expect(store.isLoaded).toBe(false);
    file.failGet = false;
    await store.loaded();
    expect(store.opens).toBe(2);
    expect(store.get("obsPort")).toBe("4460");
  });

  it("tells only the readers of the written key, and every other key reads the same value", async () => {
    const store = await fakeSettings({ sceneThumbnails: { intro: "/a.png" }, activePlatform: "youtube" });
    const heard = listen(store, ["activePlatform", "sceneThumbnails", "obsHotkey"]);
    const thumbnails = settingSource(store, "sceneThumbnails", () => store.get("sceneThumbnails"));
    const before = thumbnails.read();
    await store.set("activePlatform", "twitch");
    expect(Object.fromEntries(heard)).toEqual({ activePlatform: 1, sceneThumbnails: 0, obsHotkey: 0 });
    expect(thumbnails.read()).toBe(before);
    await store.update({ obsHotkey: "Ctrl+O", sceneThumbnails: {} });
    expect(Object.fromEntries(heard)).toEqual({ activePlatform: 1, sceneThumbnails: 1, obsHotkey: 1 });
  });

  it("shows a change at once and saves the file once per change, in order", async () => {
    const store = await fakeSettings();
    const saved = store.set("activePlatform", "twitch");
    expect(store.get("activePlatform")).toBe("twitch");
    const both = store.update({ obsIp: "192.0.2.9", obsPort: "4460" });
    await Promise.all([saved, both]);
    expect(store.file.saves).toBe(2);
    expect(Object.fromEntries(store.file.values)).toEqual({
      activePlatform: "twitch",
      obsIp: "192.0.2.9",
      obsPort: "4460",
    });
    await store.remove("obsPort");
    expect(store.file.values.has("obsPort")).toBe(false);
    expect(store.get("obsPort")).toBe("4455");
  });

  it("puts the stored value back in memory and in the file when a save fails, and rejects", async () => {
    const store = await fakeSettings({ activePlatform: "youtube" });
    const heard = listen(store, ["activePlatform", "obsIp"]);
    store.file.failSave = true;
    const failed = store.update({ activePlatform: "twitch", obsIp: "192.0.2.9" });
    expect(store.get("activePlatform")).toBe("twitch");
    await expect(failed).rejects.toThrow("disk full");
    expect(store.get("activePlatform")).toBe("youtube");
    expect(store.get("obsIp")).toBe("127.0.0.1");
    expect(Object.fromEntries(store.file.values)).toEqual({ activePlatform: "youtube" });
    expect(Object.fromEntries(heard)).toEqual({ activePlatform: 2, obsIp: 2 });
    // The next save writes only what was asked, never the failed values.
    store.file.failSave = false;
    await store.set("obsPort", "4460");
    expect(Object.fromEntries(store.file.values)).toEqual({ activePlatform: "youtube", obsPort: "4460" });
  });

  it("keeps a newer change of a key shown when an older save of it fails", async () => {
    const store = await fakeSettings();
    const save = store.file.save.bind(store.file);
    let attempts = 0;
    store.file.save = async () => {
      if (attempts++ === 0) throw new Error("disk full");
      await save();
    };
    const older = store.set("memoFontSize", "lg");
    const newer = store.set("memoFontSize", "md");
    await expect(older).rejects.toThrow("disk full");
    await newer;
    expect(store.get("memoFontSize")).toBe("md");
    expect(store.file.values.get("memoFontSize")).toBe("md");
  });

  it("holds the active platform once for every reader, validated", async () => {
    const store = await fakeSettings({ activePlatform: "TWITCH" });
    expect(store.get("activePlatform")).toBe("youtube");
    expect(store.stored("activePlatform")).toBeUndefined();
    const chat = settingSource(store, "activePlatform", () => store.get("activePlatform"));
    const goLive = settingSource(store, "activePlatform", () => store.get("activePlatform"));
    let heard = 0;
    chat.subscribe(() => heard++);
    goLive.subscribe(() => heard++);
    await store.set("activePlatform", "twitch");
    expect([chat.read(), goLive.read(), heard]).toEqual(["twitch", "twitch", 2]);
    expect(store.file.values.get("activePlatform")).toBe("twitch");
  });
});
