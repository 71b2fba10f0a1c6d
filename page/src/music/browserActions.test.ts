import { describe, expect, it, vi } from "vitest";
import {
  addSongToPlaylist,
  assignPlaylistToScene,
  assignSongToScene,
  clearPlaylistAssignment,
  clearSongAssignment,
  deletePlaylist,
  editorValuesFor,
  removeSongFromPlaylist,
  saveTrackEditor,
} from "./browserActions";
import { displayTitle } from "./browserRules";
import { EditorGain } from "./editorGain";
import { fakeLibrary } from "./testing";
import { SONG_TEMPLATE, type TrackItem } from "./trackData";

const track: TrackItem = { id: "a.mp3", name: "a", path: "/m/talk/a.mp3", id3Title: "Tag A", id3Artist: "Tagger" };
const untagged: TrackItem = { id: "b.wav", name: "b", path: "/m/talk/b.wav" };

describe("scene menus", () => {
  it.each([
    ["the tag title", track, { title: "Tag A", artist: "Tagger" }],
    ["the file name", untagged, { title: "b", artist: "" }],
  ])("ASSIGN SCENE on a song without a record records it with %s", async (_, item, titles) => {
    const lib = await fakeLibrary({ sceneAssignments: { intro: { type: "song", id: item.id } } });
    await assignSongToScene(lib.ops(), item, "pause");
    expect(lib.data().songs[item.id]).toEqual({ ...SONG_TEMPLATE, ...titles, path: item.path, sceneAssign: "pause" });
    expect(lib.data().sceneAssignments).toEqual({
      intro: { type: "song", id: item.id },
      pause: { type: "song", id: item.id, repeatMode: "all", isShuffle: false },
    });
  });

  it("ASSIGN SCENE on a recorded song sets only its scene", async () => {
    const lib = await fakeLibrary({ songs: { "a.mp3": { title: "Mine", path: track.path } } });
    await assignSongToScene(lib.ops(), track, "outro");
    expect(lib.data().songs["a.mp3"]).toEqual({ title: "Mine", path: track.path, sceneAssign: "outro" });
  });

  it("CLEAR ASSIGNMENT removes the song from every scene naming it", async () => {
    const lib = await fakeLibrary({
      songs: { "a.mp3": { path: track.path, sceneAssign: "intro" } },
      sceneAssignments: {
        intro: { type: "song", id: "a.mp3" },
        pause: { type: "playlist", id: "a.mp3" },
        outro: { type: "song", id: "a.mp3" },
      },
    });
    await clearSongAssignment(lib.ops(), track);
    await lib.library.settled();
    expect(lib.store.file).toMatchObject({
      songs: { "a.mp3": { path: track.path, sceneAssign: "" } },
      sceneAssignments: { pause: { type: "playlist", id: "a.mp3" } },
    });
  });

  it("assigns a playlist and clears it from every scene", async () => {
    const lib = await fakeLibrary({ playlists: { Chill: [] } });
    await assignPlaylistToScene(lib.ops(), "Chill", "standby");
    await assignPlaylistToScene(lib.ops(), "Chill", "pause");
    expect(lib.data().sceneAssignments.pause).toEqual({
      type: "playlist",
      id: "Chill",
      repeatMode: "all",
      isShuffle: false,
    });
    await clearPlaylistAssignment(lib.ops(), "Chill");
    expect(lib.data().sceneAssignments).toEqual({});
  });
});

describe("playlist entries", () => {
  it("adds a path once and removes every occurrence", async () => {
    const lib = await fakeLibrary({ playlists: { A: ["/x.mp3", track.path, "/y.mp3", track.path] } });
    await addSongToPlaylist(lib.ops(), "A", track.path);
    expect(lib.data().playlists.A).toHaveLength(4);
    await removeSongFromPlaylist(lib.ops(), "A", track.path);
    expect(lib.data().playlists.A).toEqual(["/x.mp3", "/y.mp3"]);
  });

  it.each([
    ["the last remaining playlist selects none", { Only: ["/a.mp3"] }, "Only", ""],
    ["one of several selects the first left", { A: [], B: [], C: [] }, "A", "B"],
  ])("deleting %s and removes its scene assignments", async (_, playlists, name, next) => {
    const lib = await fakeLibrary({
      playlists,
      sceneAssignments: { pause: { type: "playlist", id: name }, intro: { type: "song", id: name } },
    });
    await expect(deletePlaylist(lib.ops(), name)).resolves.toBe(next);
    expect(name in lib.data().playlists).toBe(false);
    expect(lib.data().sceneAssignments).toEqual({ intro: { type: "song", id: name } });
  });
});

describe("track editor", () => {
  const values = { title: "", artist: "", note: "memo", fadeIn: 1.5, fadeOut: 3, volumeAdjust: 6 };

  it("opens with the record's values and the first scene naming the song", async () => {
    const lib = await fakeLibrary({
      songs: { "a.mp3": { title: "T", fadeOut: 2 } },
      sceneAssignments: { intro: { type: "song", id: "a.mp3" }, pause: { type: "song", id: "a.mp3" } },
    });
    expect(editorValuesFor(track, lib.data())).toEqual({
      title: "T",
      artist: "",
      note: "",
      fadeIn: 0,
      fadeOut: 2,
      volumeAdjust: 0,
      sceneAssign: "intro",
    });
  });

  it("saving with Unassigned removes the first scene assignment and leaves the record's scene", async () => {
    const lib = await fakeLibrary({
      songs: { "a.mp3": { title: "Mine", sceneAssign: "intro" } },
      sceneAssignments: { intro: { type: "song", id: "a.mp3" }, pause: { type: "song", id: "a.mp3" } },
    });
    await saveTrackEditor(lib.ops(), track, { ...values, sceneAssign: "" });
    expect(lib.data().songs["a.mp3"]).toEqual({ ...values, sceneAssign: "intro", path: track.path });
    expect(lib.data().sceneAssignments).toEqual({ pause: { type: "song", id: "a.mp3" } });
    // An empty title shows the tag title again.
    expect(displayTitle(track, lib.data().songs["a.mp3"])).toBe("Tag A");
  });

  it("saving with another scene moves the song there without repeat or shuffle", async () => {
    const lib = await fakeLibrary({ sceneAssignments: { intro: { type: "song", id: "a.mp3" } } });
    await saveTrackEditor(lib.ops(), track, { ...values, sceneAssign: "outro" });
    expect(lib.data().sceneAssignments).toEqual({ outro: { type: "song", id: "a.mp3" } });
  });

  it.each([
    ["closing with X sends the gain, then the stored one", "close", [6, -2]],
    ["saving keeps the gain sent", "save", [6]],
  ])("while the track plays, %s", async (_, end, sent) => {
    const lib = await fakeLibrary({ songs: { "a.mp3": { volumeAdjust: -2 } } });
    const sendGain = vi.fn(async (_db: number) => null);
    const gain = new EditorGain(() => true, sendGain);
    gain.moved(6);
    if (end === "close") gain.closedWithoutSaving(lib.data().songs["a.mp3"]?.volumeAdjust);
    else await saveTrackEditor(lib.ops(), track, { ...editorValuesFor(track, lib.data()), volumeAdjust: 6 });
    expect(sendGain.mock.calls.map(([db]) => db)).toEqual(sent);
    if (end === "save") expect(lib.data().songs["a.mp3"]?.volumeAdjust).toBe(6);
  });

  it.each([
    ["closing with X", (gain: EditorGain) => gain.closedWithoutSaving(-2)],
    ["saving", (gain: EditorGain) => gain.saved()],
  ])("holds a gain sent live for the track's later starts until %s lets it go", (_, end) => {
    const held: (number | null)[] = [];
    let live = false;
    const gain = new EditorGain(
      () => live,
      async () => null,
      (db) => held.push(db),
    );
    gain.moved(3);
    live = true;
    gain.moved(6);
    end(gain);
    expect(held).toEqual([6, null]);
  });

  it("sends nothing for a track that is not playing; the stored gain defaults to 0", () => {
    const sendGain = vi.fn(async (_db: number) => null);
    let live = false;
    const gain = new EditorGain(() => live, sendGain);
    gain.moved(3);
    gain.closedWithoutSaving(undefined);
    live = true;
    gain.closedWithoutSaving(undefined);
    expect(sendGain.mock.calls).toEqual([[0]]);
  });
});
