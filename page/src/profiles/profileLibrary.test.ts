import { afterEach, describe, expect, it, vi } from "vitest";
import {
  FILE_NOT_READ_TEXT,
  FILE_NOT_SAVED_TEXT,
  KEY_NOT_SAVED_TEXT,
  ProfileLibrary,
  streamKeyCredential,
} from "./profileLibrary";
import { instantProfileTemplate, readStoredProfiles, storedRecord, type ProfileFields } from "./streamProfile";
import { FakeCredentials, FakeProfileStore, profile } from "./testing";

afterEach(() => vi.restoreAllMocks());

function quietConsole() {
  return {
    error: vi.spyOn(console, "error").mockImplementation(() => {}),
    warn: vi.spyOn(console, "warn").mockImplementation(() => {}),
    log: vi.spyOn(console, "log").mockImplementation(() => {}),
  };
}

// Everything the console was given, as one text.
function logged(spies: ReturnType<typeof quietConsole>): string {
  return JSON.stringify(
    [spies.error, spies.warn, spies.log].flatMap((spy) => spy.mock.calls).map((args) => args.map(String)),
  );
}

async function library(file: Record<string, unknown> = {}, keys: Record<string, string> = {}) {
  const store = new FakeProfileStore(file);
  const credentials = new FakeCredentials(keys);
  let n = 0;
  const lib = new ProfileLibrary({ openStore: async () => store, credentials, newId: () => `id-${++n}` });
  await lib.start();
  return { store, credentials, lib, ids: () => lib.getState().profiles.map((p) => p.id) };
}

const fields = (title: string, streamKey = `key-${title}`): ProfileFields => {
  const { id: _id, ...rest } = profile({ id: "", title, streamKey, streamUrl: `https://youtu.be/${title}` });
  return rest;
};

describe("ProfileLibrary", () => {
  it("keeps the active profile on one of the list, the first when it names none", async () => {
    const { lib } = await library();
    expect(lib.getState()).toEqual({ profiles: [], activeProfileId: "" });
    await lib.addProfile(fields("a"));
    expect(lib.getState().activeProfileId).toBe("id-1");
    await lib.addProfile(fields("b"));
    expect(lib.getState().activeProfileId).toBe("id-1");
    lib.setActiveProfileId("id-2");
    expect(lib.getState().activeProfileId).toBe("id-2");
    for (const named of ["nobody", ""]) {
      lib.setActiveProfileId(named);
      expect(lib.getState().activeProfileId).toBe("id-1");
    }
    lib.setActiveProfileId("id-2");
    await lib.deleteProfile("id-2");
    expect(lib.getState().activeProfileId).toBe("id-1");
    await lib.deleteProfile("id-1");
    expect(lib.getState()).toEqual({ profiles: [], activeProfileId: "" });
  });

  it("saves every change with the keys in the credential storage and none in the file", async () => {
    const { store, credentials, lib, ids } = await library();
    await lib.addProfile({ ...fields("a"), ...{ id: "given" } } as ProfileFields);
    await lib.addProfile(fields("b"));
    expect(ids()).toEqual(["id-1", "id-2"]);
    await lib.updateProfile("id-1", { title: "A", streamKey: "key-A" });
    const record = (id: string, title: string, link: string) => {
      const { streamKey: _none, ...rest } = profile({ id, title, streamUrl: `https://youtu.be/${link}` });
      return rest;
    };
    expect(store.file).toEqual({ profiles: [record("id-1", "A", "a"), record("id-2", "b", "b")] });
    expect(Object.fromEntries(credentials.entries)).toEqual({
      [streamKeyCredential("id-1")]: "key-A",
      [streamKeyCredential("id-2")]: "key-b",
    });
    await lib.updateProfile("nobody", { title: "x" });
    expect(store.saved).toHaveLength(4);
    await lib.deleteProfile("id-1");
    expect(ids()).toEqual(["id-2"]);
    expect([...credentials.entries.keys()]).toEqual([streamKeyCredential("id-2")]);
    expect(JSON.stringify(store.saved)).not.toContain("key-");
  });

  it("applies two changes made at once in order, and the file ends with the latest list", async () => {
    const { store, lib, ids } = await library();
    const first = lib.addProfile(fields("a"));
    const second = lib.addProfile(fields("b"));
    const third = lib.updateProfile("id-1", { title: "A" });
    await Promise.all([first, second, third]);
    expect(ids()).toEqual(["id-1", "id-2"]);
    expect((store.file?.profiles as { title: string }[]).map((p) => p.title)).toEqual(["A", "b"]);
  });

  it("adds the instant template as a new profile under a fresh id", async () => {
    const { store, lib } = await library();
    const { id: _empty, ...template } = instantProfileTemplate();
    await lib.addProfile({ ...template, streamKey: "fixed", channelUrl: "@pelmo_stream" });
    expect(lib.getState().profiles).toEqual([
      { ...instantProfileTemplate(), id: "id-1", streamKey: "fixed", channelUrl: "@pelmo_stream" },
    ]);
    expect(JSON.stringify(store.file)).not.toContain('"id":""');
  });

  it("moves a clear key left in profiles.json into the credential storage on the next save", async () => {
    const old = {
      profiles: [
        profile({ id: "p1", title: "old", streamKey: "clear-1" }),
        profile({ id: "p2", streamKey: "clear-2" }),
      ],
    };
    const { store, credentials, lib } = await library(old, { [streamKeyCredential("p2")]: "kept-2" });
    expect(lib.getState().profiles.map((p) => p.streamKey)).toEqual(["clear-1", "kept-2"]);
    await lib.updateProfile("p1", { title: "new" });
    expect(Object.fromEntries(credentials.entries)).toEqual({
      [streamKeyCredential("p1")]: "clear-1",
      [streamKeyCredential("p2")]: "kept-2",
    });
    expect(JSON.stringify(store.file)).not.toMatch(/clear-|kept-|streamKey/);
  });

  it("keeps a clear key in the file while the credential storage refuses it, and moves it once it takes it", async () => {
    const spies = quietConsole();
    const { store, credentials, lib } = await library({ profiles: [profile({ id: "p1", streamKey: "clear-1" })] });
    credentials.failWrites = true;
    await lib.updateProfile("p1", { title: "t" });
    expect(spies.error).toHaveBeenCalledWith("Failed to save profiles:", expect.stringContaining("cannot store"));
    expect(store.file).toEqual({ profiles: [{ ...profile({ id: "p1", title: "t", streamKey: "clear-1" }) }] });
    credentials.failWrites = false;
    await lib.updateProfile("p1", { title: "u" });
    expect(JSON.stringify(store.file)).not.toContain("clear-1");
    expect(credentials.entries.get(streamKeyCredential("p1"))).toBe("clear-1");
  });

  it("reads every key in one search, a locked entry as none, logged without any key", async () => {
    const spies = quietConsole();
    const store = new FakeProfileStore({
      profiles: [profile({ id: "gone" }), profile({ id: "locked", streamKey: "clear-locked" }), profile({ id: "ok" })],
    });
    const credentials = new FakeCredentials({
      [streamKeyCredential("ok")]: "secret-ok",
      [streamKeyCredential("locked")]: "secret-locked",
      twitchStreamKey: "secret-twitch",
    });
    credentials.unreadable.add(streamKeyCredential("locked"));
    const lib = new ProfileLibrary({ openStore: async () => store, credentials });
    await expect(lib.start()).resolves.toBeUndefined();
    expect(lib.getState().profiles.map((p) => p.streamKey)).toEqual(["", "clear-locked", "secret-ok"]);
    expect([credentials.searches, credentials.reads]).toEqual([1, 0]);
    expect(spies.warn).toHaveBeenCalledWith("Profiles without a stream key in the credential storage:", 1);
    expect(logged(spies)).not.toMatch(/secret-|clear-/);
  });

  it("reads the file's clear keys when the credential storage cannot be searched", async () => {
    const spies = quietConsole();
    const store = new FakeProfileStore({
      profiles: [profile({ id: "p1", streamKey: "clear-1" }), profile({ id: "p2" })],
    });
    const credentials = new FakeCredentials({ [streamKeyCredential("p2")]: "secret-2" });
    credentials.failSearch = true;
    const lib = new ProfileLibrary({ openStore: async () => store, credentials });
    await lib.start();
    expect(lib.getState().profiles.map((p) => p.streamKey)).toEqual(["clear-1", ""]);
    expect(spies.error).toHaveBeenCalledWith("Failed to load profiles:", expect.stringContaining("cannot search"));
    expect(logged(spies)).not.toMatch(/secret-|clear-/);
  });

  it("opens twenty thousand profiles with one search of the credential storage", async () => {
    quietConsole();
    const many = Array.from({ length: 20_000 }, (_, i) => ({ id: `p${i}`, title: `t${i}` }));
    const keys = { [streamKeyCredential("p7")]: "key-7", [streamKeyCredential("p19999")]: "key-last" };
    const { credentials, lib } = await library({ profiles: many }, keys);
    const { profiles } = lib.getState();
    expect(profiles).toHaveLength(20_000);
    expect([profiles[7]!.streamKey, profiles[19_999]!.streamKey, profiles[8]!.streamKey]).toEqual([
      "key-7",
      "key-last",
      "",
    ]);
    expect([credentials.searches, credentials.reads]).toEqual([1, 0]);
  });

  it("loads an unreadable file as the empty list, and a later change reads it again before saving", async () => {
    const spies = quietConsole();
    const store = new FakeProfileStore({ profiles: [profile({ id: "p1", title: "kept" })] });
    store.failGet = true;
    const lib = new ProfileLibrary({ openStore: async () => store, credentials: new FakeCredentials() });
    await lib.start();
    expect(lib.getState().profiles).toEqual([]);
    expect(spies.error).toHaveBeenCalledWith("Failed to load profiles:", expect.any(Error));
    await lib.addProfile(fields("lost"));
    expect(store.saved).toEqual([]);
    store.failGet = false;
    await lib.addProfile(fields("b"));
    expect(lib.getState().profiles.map((p) => p.title)).toEqual(["kept", "b"]);
  });

  it("reads a file without the key as the empty list, and says nothing", async () => {
    const spies = quietConsole();
    const { lib } = await library({ other: 1 });
    expect(lib.getState()).toEqual({ profiles: [], activeProfileId: "" });
    expect(logged(spies)).toBe("[]");
  });

  const stored = () => ({
    profiles: [profile({ id: "p1", title: "one", streamUrl: "u" }), profile({ id: "p2", title: "two" })],
  });
  const storedKeys = () => ({ [streamKeyCredential("p1")]: "old-1", [streamKeyCredential("p2")]: "old-2" });

  it.each([
    ["adding a profile", (lib: ProfileLibrary) => lib.addProfile(fields("new"))],
    ["changing a key", (lib: ProfileLibrary) => lib.updateProfile("p1", { title: "ONE", streamKey: "new-1" })],
    ["deleting a profile", (lib: ProfileLibrary) => lib.deleteProfile("p2")],
  ])("tells the caller when the credential storage refuses %s, and changes nothing stored", async (_case, change) => {
    const spies = quietConsole();
    const { store, credentials, lib } = await library(stored(), storedKeys());
    const before = lib.getState().profiles;
    credentials.failWrites = true;
    const result = await change(lib);
    expect(result).toMatch(new RegExp(`^${KEY_NOT_SAVED_TEXT}: cannot (store|delete) credential .*locked$`));
    expect(store.saved).toEqual([]);
    expect(store.values.get("profiles")).toEqual(stored().profiles);
    expect(Object.fromEntries(credentials.entries)).toEqual(storedKeys());
    expect(lib.getState().profiles).toEqual(before);
    expect(spies.error).toHaveBeenCalledWith("Failed to save profiles:", expect.stringContaining("locked"));
    expect(logged(spies)).not.toMatch(/new-1|key-new|old-/);
  });

  it("puts the keys back when profiles.json cannot be saved, and tells the caller", async () => {
    const spies = quietConsole();
    const { store, credentials, lib } = await library(stored(), storedKeys());
    const before = lib.getState().profiles;
    store.failSave = true;
    const results = await Promise.all([
      lib.updateProfile("p1", { streamKey: "new-1" }),
      lib.addProfile(fields("new")),
      lib.deleteProfile("p2"),
    ]);
    expect(results).toEqual([
      `${FILE_NOT_SAVED_TEXT}: disk full`,
      `${FILE_NOT_SAVED_TEXT}: disk full`,
      `${FILE_NOT_SAVED_TEXT}: disk full`,
    ]);
    expect(Object.fromEntries(credentials.entries)).toEqual(storedKeys());
    // What a reload of the page would read again.
    expect(store.values.get("profiles")).toEqual(stored().profiles.map(storedRecord));
    expect(lib.getState().profiles).toEqual(before);
    expect(spies.error).toHaveBeenCalledWith("Failed to save profiles:", expect.any(Error));
    store.failSave = false;
    await expect(lib.updateProfile("p1", { streamKey: "new-1" })).resolves.toBeNull();
    expect(credentials.entries.get(streamKeyCredential("p1"))).toBe("new-1");
  });

  it("keeps a change made while a failing save runs, applied to the stored list", async () => {
    quietConsole();
    const { store, credentials, lib } = await library(stored(), storedKeys());
    credentials.failWrites = true;
    const failing = lib.updateProfile("p1", { streamKey: "new-1" });
    // Asked for while the first save waits for the storage: a save of its own.
    await Promise.resolve();
    const later = lib.updateProfile("p2", { title: "TWO" });
    credentials.failWrites = false;
    expect(await failing).toMatch(KEY_NOT_SAVED_TEXT);
    expect(await later).toBeNull();
    expect(lib.getState().profiles.map((p) => [p.title, p.streamKey])).toEqual([
      ["one", "old-1"],
      ["TWO", "old-2"],
    ]);
    expect((store.file?.profiles as { title: string }[]).map((p) => p.title)).toEqual(["one", "TWO"]);
  });

  it("refuses a change while profiles.json cannot be read, and keeps the list", async () => {
    quietConsole();
    const store = new FakeProfileStore({ profiles: [profile({ id: "p1" })] });
    store.failGet = true;
    const lib = new ProfileLibrary({ openStore: async () => store, credentials: new FakeCredentials() });
    await lib.start();
    await expect(lib.addProfile(fields("a"))).resolves.toBe(FILE_NOT_READ_TEXT);
    expect(lib.getState().profiles).toEqual([]);
    expect(store.saved).toEqual([]);
  });
});

describe("readStoredProfiles", () => {
  it.each([
    ["no key", null, [], []],
    ["not a list", { 0: profile({ id: "x" }) }, [], ["profiles"]],
    [
      "a record that is no object",
      [7, "x", null, [1]],
      [],
      ["profiles[0]", "profiles[1]", "profiles[2]", "profiles[3]"],
    ],
    [
      "fields of the wrong type",
      [{ id: "p", title: 5, isFixedKey: "yes", streamKey: { k: 1 }, channelUrl: null }],
      [profile({ id: "p" })],
      ["profiles[0].title", "profiles[0].streamKey", "profiles[0].isFixedKey"],
    ],
    [
      "missing fields and no id",
      [{ title: "t", isFixedKey: true }],
      [profile({ id: "fresh", title: "t", isFixedKey: true })],
      ["profiles[0].id"],
    ],
  ])("reads %s", (_case, stored, profiles, dropped) => {
    expect(readStoredProfiles(stored, () => "fresh")).toEqual({ profiles, dropped });
  });
});
