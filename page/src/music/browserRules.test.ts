import { describe, expect, it } from "vitest";
import {
  displayArtist,
  displayTitle,
  folderIconFor,
  isAudioFile,
  joinPath,
  menuPosition,
  movedForDrop,
  orderTracks,
  sceneBadgeOf,
  songIdOf,
  trackNameOf,
  withNewPlaylist,
  withPathInPlaylist,
} from "./browserRules";
import type { TrackItem } from "./trackData";

const item = (path: string, tags: Partial<TrackItem> = {}): TrackItem => {
  const id = songIdOf(path);
  return { id, name: trackNameOf(id), path, ...tags };
};

describe("folderIconFor", () => {
  it.each([
    ["Standby BGM", "🌅"],
    ["INTRO", "🚀"],
    ["talk", "💬"],
    ["雑談タイム", "💬"],
    ["coffee pause", "☕"],
    ["Outro", "👋"],
    ["misc", "📁"],
    ["intro and outro", "🚀"],
    ["standby-talk", "🌅"],
  ])("%s gives %s", (name, icon) => {
    expect(folderIconFor(name)).toBe(icon);
  });
});

describe("file names", () => {
  it.each([
    ["a.wav", true, "a"],
    ["b.MP3", true, "b"],
    ["c.txt", false, "c"],
    ["d.m4a", true, "d"],
    ["e.Flac", true, "e"],
    ["f.ogg", true, "f"],
    ["my.song.mp3", true, "my.song"],
    ["mp3", false, "mp3"],
    ['it\'s "loud" \\ 🎵.mp3', true, 'it\'s "loud" \\ 🎵'],
  ])("%s is audio: %s, named %s", (file, audio, name) => {
    expect(isAudioFile(file)).toBe(audio);
    expect(trackNameOf(file)).toBe(name);
  });

  it.each([
    ["C:\\BGM\\talk\\a.mp3", "a.mp3"],
    ["/home/u/bgm/talk/b.MP3", "b.MP3"],
    ["D:/mixed\\c.wav", "c.wav"],
    ["/home/u/bgm/a \\ b.mp3", "a \\ b.mp3"],
  ])("the song id of %s is %s", (path, id) => {
    expect(songIdOf(path)).toBe(id);
  });

  it.each([
    ["/home/u/bgm", "a.mp3", "/home/u/bgm/a.mp3"],
    ["/home/u/bgm/", "a.mp3", "/home/u/bgm/a.mp3"],
    ["C:\\BGM", "a.mp3", "C:\\BGM\\a.mp3"],
  ])("%s joined with %s is %s", (folder, name, path) => {
    expect(joinPath(folder, name)).toBe(path);
  });
});

describe("card display", () => {
  const tagged = item("/m/a.mp3", { id3Title: "Tag Title", id3Artist: "Tag Artist" });
  it.each([
    ["record title first", tagged, { title: "Mine", artist: "Me" }, "Mine", "Me"],
    ["tag title when the record has none", tagged, { title: "", artist: "" }, "Tag Title", "Tag Artist"],
    ["tag title without a record", tagged, undefined, "Tag Title", "Tag Artist"],
    ["file name without tags", item("/m/b.MP3"), undefined, "b", ""],
  ])("shows the %s", (_, track, record, title, artist) => {
    expect(displayTitle(track, record)).toBe(title);
    expect(displayArtist(track, record)).toBe(artist);
  });

  it.each([
    [
      "the first scene naming the song",
      {
        intro: { type: "song", id: "x.mp3" },
        pause: { type: "song", id: "a.mp3" },
        outro: { type: "song", id: "a.mp3" },
      },
      { sceneAssign: "standby" },
      "PAUSE",
    ],
    [
      "the record's scene when no assignment names it",
      { intro: { type: "playlist", id: "a.mp3" } },
      { sceneAssign: "standby" },
      "STANDBY",
    ],
    ["nothing without either", {}, undefined, ""],
  ] as const)("badges %s", (_, assignments, record, badge) => {
    expect(sceneBadgeOf("a.mp3", assignments, record)).toBe(badge);
  });
});

describe("orderTracks", () => {
  const listed = ["a.wav", "b.MP3", "d.m4a"].map((name) => item(`/m/misc/${name}`));
  it.each([
    ["no stored order keeps the directory order", undefined, ["a", "b", "d"]],
    ["an empty order keeps the directory order", [], ["a", "b", "d"]],
    ["the stored paths come first", ["/m/misc/d.m4a", "/m/misc/b.MP3"], ["d", "b", "a"]],
    ["paths no longer listed are skipped", ["/m/misc/gone.mp3", "/m/misc/b.MP3"], ["b", "a", "d"]],
  ])("%s", (_, order, names) => {
    expect(orderTracks(listed, order).map((t) => t.name)).toEqual(names);
  });
});

describe("movedForDrop", () => {
  const list = ["p1", "p2", "p3", "p4"];
  it.each([
    ["first onto third lands second", 0, 2, ["p2", "p1", "p3", "p4"]],
    ["fourth onto second lands second", 3, 1, ["p1", "p4", "p2", "p3"]],
    ["second onto first lands first", 1, 0, ["p2", "p1", "p3", "p4"]],
    ["onto itself moves nothing", 2, 2, null],
    ["not found moves nothing", -1, 2, null],
  ])("%s", (_, from, to, expected) => {
    expect(movedForDrop(list, from, to)).toEqual(expected);
  });
});

describe("playlists", () => {
  it.each([
    ["Chill with spaces, Chill existing, creates nothing", { Chill: ["/a.mp3"] }, "  Chill  ", null],
    ["Chill with spaces creates Chill", { Other: [] }, "  Chill  ", { Other: [], Chill: [] }],
    ["blank does nothing", {}, "   ", null],
  ])("%s", (_, playlists, input, expected) => {
    expect(withNewPlaylist(playlists, input)).toEqual(expected);
  });

  it("adds a path once", () => {
    expect(withPathInPlaylist({ A: ["/a.mp3"] }, "A", "/b.mp3")).toEqual({ A: ["/a.mp3", "/b.mp3"] });
    expect(withPathInPlaylist({ A: ["/a.mp3"] }, "A", "/a.mp3")).toBeNull();
  });
});

describe("menuPosition", () => {
  it.each([
    [100, 200, { top: 200, left: 100 }],
    [900, 1800, { top: 1620, left: 830 }],
  ])("at %d,%d opens at %o in a 1080 x 1920 window", (x, y, position) => {
    expect(menuPosition(x, y, 1080, 1920)).toEqual(position);
  });
});
