import { describe, expect, it } from "vitest";
import { DEFAULT_TRACK_DATA, DEFAULT_VOLUME_PRESETS, readTrackData } from "./trackData";

describe("readTrackData", () => {
  it.each([
    ["absent", {}],
    ["null", { folders: null, playlists: null, songs: null, volumePresets: null, sceneAssignments: null }],
    ["empty text or false", { folders: "", playlists: false, songs: "", volumePresets: false, sceneAssignments: "" }],
  ])("gives the defaults for keys that are %s", (_, stored) => {
    expect(readTrackData(stored)).toEqual({ data: DEFAULT_TRACK_DATA, dropped: [] });
  });

  it("takes well-shaped values as they are", () => {
    const stored = {
      folders: { talk: ["/m/talk/a.mp3"] },
      playlists: { Chill: ["/m/a.mp3"], Empty: [] },
      songs: { "a.mp3": { title: "A", fadeIn: 2, attributes: ["🔥"], extra: { kept: true } } },
      volumePresets: { quiet: 0.1, normal: 0.5, loud: 0.9 },
      sceneAssignments: { intro: { type: "song", id: "a.mp3", repeatMode: "one", isShuffle: true } },
    };
    expect(readTrackData(stored)).toEqual({ data: stored, dropped: [] });
  });

  it("leaves out values of the wrong shape and names them", () => {
    const { data, dropped } = readTrackData({
      folders: ["not", "an", "object"],
      playlists: { Good: ["/a.mp3", 7], Bad: "x" },
      songs: { "a.mp3": { title: 5, note: "memo", attributes: "🔥" }, "b.mp3": [] },
      volumePresets: { quiet: "loud", loud: 0.7 },
      sceneAssignments: {
        intro: { type: "album", id: "x" },
        pause: { type: "song", id: 3 },
        outro: { type: "playlist", id: "Good", repeatMode: 2 },
      },
    });
    expect(data).toEqual({
      folders: {},
      playlists: { Good: ["/a.mp3"] },
      songs: { "a.mp3": { note: "memo" } },
      volumePresets: { ...DEFAULT_VOLUME_PRESETS, loud: 0.7 },
      sceneAssignments: { outro: { type: "playlist", id: "Good" } },
    });
    expect(dropped).toEqual([
      "folders",
      "playlists.Good[]",
      "playlists.Bad",
      "songs.a.mp3.title",
      "songs.a.mp3.attributes",
      "songs.b.mp3",
      "volumePresets.quiet",
      "sceneAssignments.intro",
      "sceneAssignments.pause",
    ]);
  });
});
