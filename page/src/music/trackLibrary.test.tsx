import { renderToString } from "react-dom/server";
import { afterEach, describe, expect, it, vi } from "vitest";
import { foldersChange, playlistsChange, sceneAssignmentChange, songMetadataChange } from "./libraryChanges";
import { gate, FakeTrackStore } from "./testing";
import { DEFAULT_TRACK_DATA, SONG_TEMPLATE } from "./trackData";
import { TrackLibrary } from "./trackLibrary";
import { useTrack } from "./TrackProvider";

const song = (id: string) => ({ type: "song" as const, id });

async function started(initial: Record<string, unknown> = {}) {
  const store = new FakeTrackStore(initial);
  const library = new TrackLibrary(async () => store);
  await library.start();
  return { store, library };
}

afterEach(() => vi.restoreAllMocks());

describe("TrackLibrary load", () => {
  it("gives defaults for missing keys and writes nothing at load", async () => {
    const { store, library } = await started({ playlists: { Chill: ["/m/a.mp3"] } });
    expect(library.getData()).toEqual({ ...DEFAULT_TRACK_DATA, playlists: { Chill: ["/m/a.mp3"] } });
    expect(store.saved).toEqual([]);
  });

  it("merges main into main_youtube and saves the migrated keys once, presets left out", async () => {
    const { store, library } = await started({
      sceneAssignments: { main: song("old.mp3"), main_youtube: song("new.mp3") },
    });
    expect(library.getData().sceneAssignments).toEqual({ main_youtube: song("old.mp3") });
    expect(store.saved).toEqual([
      { sceneAssignments: { main_youtube: song("old.mp3") }, songs: {}, playlists: {}, folders: {} },
    ]);
  });

  it("publishes the migrated data even when writing it back fails", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const store = new FakeTrackStore({ sceneAssignments: { brb: song("b.mp3") } });
    store.failSave = true;
    const library = new TrackLibrary(async () => store);
    await library.start();
    expect(library.getData().sceneAssignments).toEqual({ pause: song("b.mp3") });
    expect(error).toHaveBeenCalledWith("Failed to load track.json:", expect.any(Error));
  });
});

describe("TrackLibrary changes", () => {
  it("deletes a scene assignment with no value and adds it back with the new value only", async () => {
    const { store, library } = await started({ sceneAssignments: { intro: { ...song("a.mp3"), repeatMode: "one" } } });
    await library.change(sceneAssignmentChange("intro"));
    expect(library.getData().sceneAssignments).toEqual({});
    await library.change(sceneAssignmentChange("intro", song("b.mp3")));
    await library.settled();
    expect(store.file?.sceneAssignments).toEqual({ intro: song("b.mp3") });
  });

  it("creates a new song's record from the whole template", async () => {
    const { library } = await started({ songs: { "old.mp3": { note: "kept as is" } } });
    await library.change(songMetadataChange("new.mp3", { note: "memo" }));
    await library.change(songMetadataChange("old.mp3", { fadeIn: 2 }));
    const songs = library.getData().songs;
    expect(songs["new.mp3"]).toEqual({ ...SONG_TEMPLATE, note: "memo" });
    expect(Object.keys(songs["new.mp3"]!)).toHaveLength(12);
    expect(songs["old.mp3"]).toEqual({ note: "kept as is", fadeIn: 2 });
  });

  it("keeps both of two changes made one after another in one handler", async () => {
    const { store, library } = await started({ sceneAssignments: { intro: song("a.mp3") } });
    void library.change(sceneAssignmentChange("intro"));
    void library.change(sceneAssignmentChange("outro", song("b.mp3")));
    await library.settled();
    expect(store.file).toMatchObject({ sceneAssignments: { outro: song("b.mp3") } });
  });

  it("lands slow saves in change order, the file ending with the latest data", async () => {
    const { store, library } = await started();
    const held = gate();
    store.holdSaves = held.promise;
    await library.change(playlistsChange({ A: [] }));
    await library.change(playlistsChange({ A: ["/1.mp3"] }));
    await library.change(foldersChange({ talk: ["/1.mp3"] }));
    await library.change(playlistsChange({ A: ["/1.mp3", "/2.mp3"] }));
    held.open();
    await library.settled();
    expect(store.saved.map((file) => file.playlists)).toEqual([{ A: [] }, { A: ["/1.mp3", "/2.mp3"] }]);
    expect(store.file).toEqual({
      ...DEFAULT_TRACK_DATA,
      playlists: { A: ["/1.mp3", "/2.mp3"] },
      folders: { talk: ["/1.mp3"] },
    });
  });

  it("writes everything again at the next change after a failed save", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const { store, library } = await started();
    store.failSave = true;
    await library.change(playlistsChange({ A: [] }));
    await library.settled();
    expect(error).toHaveBeenCalledWith("Failed to save track.json:", expect.any(Error));
    expect(library.getData().playlists).toEqual({ A: [] });
    store.failSave = false;
    await library.change(foldersChange({ f: [] }));
    await library.settled();
    expect(store.file).toMatchObject({ playlists: { A: [] }, folders: { f: [] } });
  });
});

describe("TrackLibrary changes before the stored data is known", () => {
  const stored = { playlists: { Mine: ["/m/a.mp3"] }, songs: { "a.mp3": { note: "memo" } } };

  it("holds a change made while loading and lays it over the stored data", async () => {
    const store = new FakeTrackStore(stored);
    const reading = gate();
    const library = new TrackLibrary(async () => {
      await reading.promise;
      return store;
    });
    const load = library.start();
    await library.change(songMetadataChange("b.mp3", { note: "early" }));
    expect(store.saved).toEqual([]);
    reading.open();
    await load;
    await library.settled();
    expect(store.file).toMatchObject({
      playlists: stored.playlists,
      songs: { "a.mp3": { note: "memo" }, "b.mp3": { note: "early" } },
    });
    expect(library.getData().songs["b.mp3"]).toMatchObject({ note: "early" });
  });

  it("saves the repaired shapes of a file read slowly, not the wrong ones it held", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const store = new FakeTrackStore({ folders: [1, 2], playlists: { Lost: ["/m/gone.mp3", 5] }, volumePresets: [] });
    const reading = gate();
    const library = new TrackLibrary(async () => {
      await reading.promise;
      return store;
    });
    const load = library.start();
    await library.change(songMetadataChange("a.mp3", { note: "early" }));
    reading.open();
    await load;
    await library.change(playlistsChange({ Lost: ["/m/gone.mp3", "/m/v.mp3"] }));
    await library.settled();
    expect(store.saved.length).toBeGreaterThan(0);
    for (const file of store.saved) {
      expect(file.folders).toEqual({});
      expect(file.volumePresets).toEqual(DEFAULT_TRACK_DATA.volumePresets);
    }
    expect(store.file?.playlists).toEqual({ Lost: ["/m/gone.mp3", "/m/v.mp3"] });
  });

  it("never saves over a file that could not be read, and keeps the changes for when it can", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const store = new FakeTrackStore(stored);
    store.failGet = true;
    const library = new TrackLibrary(async () => store);
    await library.start();
    expect(library.getData()).toEqual(DEFAULT_TRACK_DATA);
    await library.change(playlistsChange({ New: [] }));
    await library.settled();
    expect(store.saved).toEqual([]);
    expect(library.getData().playlists).toEqual({ New: [] });

    store.failGet = false;
    await library.change(foldersChange({ talk: ["/m/a.mp3"] }));
    await vi.waitFor(() => expect(store.saved).toHaveLength(1));
    // The held whole-object change replaces playlists, as the caller asked.
    expect(store.file).toMatchObject({ songs: stored.songs, playlists: { New: [] }, folders: { talk: ["/m/a.mp3"] } });
  });
});

describe("useTrack", () => {
  it("throws outside a TrackProvider", () => {
    const Probe = () => (useTrack(), null);
    expect(() => renderToString(<Probe />)).toThrow("useTrack must be used within a TrackProvider");
  });
});
