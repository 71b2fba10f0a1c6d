import { afterEach, describe, expect, it, vi } from "vitest";
import { ProfileLibrary, streamKeyCredential } from "./profileLibrary";
import { instantProfileTemplate, readStoredProfiles, type ProfileFields } from "./streamProfile";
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

  it("reads a missing or unreadable credential entry as no key, logged without any key", async () => {
    const spies = quietConsole();
    const store = new FakeProfileStore({
      profiles: [profile({ id: "gone" }), profile({ id: "locked", streamKey: "clear-locked" }), profile({ id: "ok" })],
    });
    const credentials = new FakeCredentials({ [streamKeyCredential("ok")]: "secret-ok" });
    credentials.unreadable.add(streamKeyCredential("locked"));
    const lib = new ProfileLibrary({ openStore: async () => store, credentials });
    await expect(lib.start()).resolves.toBeUndefined();
    expect(lib.getState().profiles.map((p) => p.streamKey)).toEqual(["", "clear-locked", "secret-ok"]);
    expect(spies.warn).toHaveBeenCalledWith("No stream key in the credential storage for profile:", "gone");
    expect(spies.error).toHaveBeenCalledWith("Failed to load profiles:", expect.stringContaining("locked"));
    expect(logged(spies)).not.toMatch(/secret-|clear-/);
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

  it("logs a failed save and keeps the change in memory", async () => {
    const spies = quietConsole();
    const { store, lib } = await library();
    store.failSave = true;
    await expect(lib.addProfile(fields("a"))).resolves.toBeUndefined();
    expect(spies.error).toHaveBeenCalledWith("Failed to save profiles:", expect.any(Error));
    expect(lib.getState().profiles).toHaveLength(1);
    expect(logged(spies)).not.toContain("key-a");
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
