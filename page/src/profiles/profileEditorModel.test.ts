import { afterEach, describe, expect, it, vi } from "vitest";
import { YOUTUBE_RTMP_INGEST_URL } from "../endpoints";
import type { YoutubeMetadata } from "../shell/commands";
import { FETCH_FAILED_TEXT, ProfileEditorModel, type ProfileEditorDeps } from "./profileEditorModel";
import { FILE_NOT_SAVED_TEXT, KEY_NOT_SAVED_TEXT, ProfileLibrary, streamKeyCredential } from "./profileLibrary";
import { instantProfileTemplate, type StreamProfile } from "./streamProfile";
import { FakeCredentials, FakeProfileStore, profile } from "./testing";

afterEach(() => vi.restoreAllMocks());

// An editor over a real library on fake files, as the go-live flow opens it.
async function editor(
  target: StreamProfile | null,
  stored: StreamProfile[] = [],
  over: Partial<ProfileEditorDeps> = {},
) {
  const store = new FakeProfileStore({ profiles: stored });
  const credentials = new FakeCredentials(
    Object.fromEntries(stored.filter((p) => p.streamKey).map((p) => [streamKeyCredential(p.id), p.streamKey])),
  );
  const lib = new ProfileLibrary({
    openStore: async () => store,
    credentials,
    newId: () => "new",
  });
  await lib.start();
  let closed = 0;
  let clipboard = "";
  let answer: Promise<YoutubeMetadata> = Promise.resolve({
    title: null,
    thumbnail_url: null,
    scheduled_start_time: null,
  });
  const fetched: string[] = [];
  const model = new ProfileEditorModel(
    target,
    {
      fetchMetadata: (url) => (fetched.push(url), answer),
      readClipboard: async () => clipboard,
      addProfile: lib.addProfile,
      updateProfile: lib.updateProfile,
      deleteProfile: lib.deleteProfile,
      onClose: () => closed++,
      ...over,
    },
    () => {},
  );
  return {
    model,
    store,
    credentials,
    fetched,
    form: () => model.getState().form,
    list: () => lib.getState().profiles,
    closed: () => closed,
    answer: (a: Promise<YoutubeMetadata>) => (answer = a),
    clip: (text: string) => (clipboard = text),
  };
}

describe("ProfileEditorModel", () => {
  it("opens a new profile with the defaults and saves it only with link, key and title, as typed", async () => {
    const e = await editor(null);
    expect(e.form()).toEqual({ ...profile({ id: "" }), rtmpServer: YOUTUBE_RTMP_INGEST_URL, id: undefined });
    for (const [field, text] of [
      ["streamUrl", " "],
      ["streamKey", " k "],
      ["title", "  "],
    ] as const) {
      expect(e.model.canSave()).toBe(false);
      e.model.edit(field, text);
    }
    expect(e.model.canSave()).toBe(true);
    await e.model.save();
    expect(e.list()).toEqual([
      profile({ id: "new", streamUrl: " ", streamKey: " k ", title: "  ", rtmpServer: YOUTUBE_RTMP_INGEST_URL }),
    ]);
    expect(e.closed()).toBe(1);
  });

  it("adds the instant template under a fresh id, and its DELETE removes nothing", async () => {
    const kept = profile({ id: "p1", title: "kept" });
    const save = await editor(instantProfileTemplate(), [kept]);
    expect(save.model.canSave()).toBe(false);
    save.model.edit("channelUrl", "@pelmo_stream");
    save.model.edit("streamKey", "fixed-key");
    await save.model.save();
    expect(save.list().map((p) => [p.id, p.title, p.isFixedKey])).toEqual([
      ["p1", "kept", false],
      ["new", "【固定】YouTube 即時配信", true],
    ]);
    const del = await editor(instantProfileTemplate(), [kept]);
    await del.model.remove();
    expect(del.list()).toEqual([kept]);
    expect(del.store.saved).toHaveLength(1);
    expect(del.closed()).toBe(1);
  });

  it("updates an edited fixed-key profile and keeps the streamUrl the go-live flow found", async () => {
    const fixed = profile({
      id: "f",
      title: "t",
      isFixedKey: true,
      channelUrl: "@c",
      rtmpServer: "rtmp://b.rtmp.example/live2",
      streamKey: "k",
      streamUrl: "https://www.youtube.com/watch?v=abcdefghijk",
    });
    const e = await editor(fixed, [fixed]);
    e.model.edit("title", "new title");
    await e.model.save();
    expect(e.list()).toEqual([{ ...fixed, title: "new title" }]);
  });

  it("copies only the non-empty details a fetch finds, from the link as typed", async () => {
    const e = await editor(profile({ id: "p", title: "mine", scheduledStartTime: "s" }));
    e.model.edit("streamUrl", " https://youtube.com/live/abc ");
    e.answer(Promise.resolve({ title: null, thumbnail_url: "https://i.ytimg.com/x.jpg", scheduled_start_time: "" }));
    await e.model.fetchMetadata();
    expect(e.fetched).toEqual([" https://youtube.com/live/abc "]);
    expect(e.form()).toMatchObject({
      title: "mine",
      thumbnailUrl: "https://i.ytimg.com/x.jpg",
      scheduledStartTime: "s",
    });
    expect(e.store.saved).toEqual([]);
  });

  it("shows the fetch error until the next fetch starts, and keeps the form", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const e = await editor(null);
    await e.model.fetchMetadata();
    expect(e.fetched).toEqual([]);
    e.model.edit("streamUrl", "nonsense");
    e.answer(Promise.reject("builder error: relative URL without a base"));
    await e.model.fetchMetadata();
    expect(logged).toHaveBeenCalledOnce();
    expect(e.model.getState()).toMatchObject({ fetching: false, fetchError: FETCH_FAILED_TEXT });
    e.model.edit("title", "still");
    expect(e.model.getState().fetchError).toBe(FETCH_FAILED_TEXT);
    let answer = (_m: YoutubeMetadata) => {};
    e.answer(new Promise((resolve) => (answer = resolve)));
    const running = e.model.fetchMetadata();
    expect(e.model.getState()).toMatchObject({ fetching: true, fetchError: "" });
    expect(e.model.canFetch()).toBe(false);
    answer({ title: "T", thumbnail_url: null, scheduled_start_time: null });
    await running;
    expect(e.form()).toMatchObject({ title: "T", streamUrl: "nonsense" });
  });

  it("pastes a non-empty clipboard text unchanged and logs a refused read", async () => {
    const e = await editor(null);
    e.clip("  live_key  ");
    await e.model.paste("streamKey");
    e.clip("");
    await e.model.paste("streamKey");
    expect(e.form().streamKey).toBe("  live_key  ");
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const refused = await editor(null, [], { readClipboard: () => Promise.reject(new Error("NotAllowedError")) });
    await refused.model.paste("title");
    expect(logged).toHaveBeenCalledWith("Failed to read clipboard:", expect.any(Error));
    expect(refused.form().title).toBe("");
  });

  const kept = profile({ id: "p1", title: "kept", streamUrl: "u", streamKey: "old-key" });
  it.each([
    ["a new profile, the keyring refusing", null, "keyring", KEY_NOT_SAVED_TEXT],
    ["an edited key, the keyring refusing", kept, "keyring", KEY_NOT_SAVED_TEXT],
    ["a new profile, the disk full", null, "disk", FILE_NOT_SAVED_TEXT],
    ["an edited key, the disk full", kept, "disk", FILE_NOT_SAVED_TEXT],
  ])("stays open with what was typed and says why when %s is not stored", async (_case, target, fails, shown) => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const e = await editor(target, [kept]);
    if (fails === "keyring") e.credentials.failWrites = true;
    else e.store.failSave = true;
    e.model.edit("streamUrl", "https://youtube.com/live/typed");
    e.model.edit("title", "typed title");
    e.model.edit("streamKey", "typed-key");
    const typed = e.form();
    const saving = e.model.save();
    expect(e.model.getState().saving).toBe(true);
    expect(e.model.canSave()).toBe(false);
    await saving;
    expect(e.closed()).toBe(0);
    expect(e.form()).toEqual(typed);
    expect(e.model.getState()).toMatchObject({ saving: false, saveError: expect.stringContaining(shown) });
    expect(e.list()).toEqual([kept]);
    expect(e.store.saved).toEqual([]);
    expect(Object.fromEntries(e.credentials.entries)).toEqual({ [streamKeyCredential("p1")]: "old-key" });
    expect(logged).toHaveBeenCalledWith("Failed to save profiles:", expect.anything());

    e.credentials.failWrites = false;
    e.store.failSave = false;
    await e.model.save();
    expect(e.closed()).toBe(1);
    expect(e.model.getState().saveError).toBe("");
    expect(e.list().map((p) => p.streamKey)).toEqual(target ? ["typed-key"] : ["old-key", "typed-key"]);
  });

  it("stays open and says why when a delete is not stored", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const e = await editor(kept, [kept]);
    e.credentials.failWrites = true;
    await e.model.remove();
    expect(e.closed()).toBe(0);
    expect(e.model.getState().saveError).toContain(KEY_NOT_SAVED_TEXT);
    expect(e.list()).toEqual([kept]);
  });
});
