import { describe, expect, it } from "vitest";
import { migrateLegacyPath, migrateLegacySceneIds } from "./migration";
import { DEFAULT_TRACK_DATA, type TrackData } from "./trackData";

describe("migrateLegacyPath", () => {
  it.each([
    ["D:\\Music\\AVANT\\a.mp3", "D:\\Music\\standby\\a.mp3"],
    ["D:/bgm/brb/x/brb/y.mp3", "D:/bgm/pause/x/brb/y.mp3"],
    ["D:/Avant/brb/a.mp3", "D:/standby/pause/a.mp3"],
    ["D:\\avant\\x\\avant\\a.mp3", "D:\\standby\\x\\avant\\a.mp3"],
    ["D:/bgm\\BRB/a.mp3", "D:/bgm\\pause/a.mp3"],
    ["D:\\avant-old\\a.mp3", "D:\\avant-old\\a.mp3"],
    ["D:/bgm/avant", "D:/bgm/avant"],
    ["D:/bgm/brb", "D:/bgm/brb"],
    ["/music/abrb/brbx/a.mp3", "/music/abrb/brbx/a.mp3"],
    ["avant/a.mp3", "avant/a.mp3"],
    ["", ""],
  ])("%s becomes %s", (path, expected) => {
    expect(migrateLegacyPath(path)).toBe(expected);
  });
});

const data = (over: Partial<TrackData>): TrackData => ({ ...DEFAULT_TRACK_DATA, ...over });

describe("migrateLegacySceneIds", () => {
  it("moves legacy assignment keys; the legacy value replaces the one under the new id", () => {
    const song = (id: string) => ({ type: "song" as const, id });
    const { data: out, changed } = migrateLegacySceneIds(
      data({
        sceneAssignments: {
          main_youtube: song("new.mp3"),
          main: song("old.mp3"),
          brb: song("b.mp3"),
          intro: song("i.mp3"),
        },
      }),
    );
    expect(changed).toBe(true);
    expect(out.sceneAssignments).toEqual({ main_youtube: song("old.mp3"), intro: song("i.mp3"), pause: song("b.mp3") });
  });

  it("renames legacy song scenes and applies the path rule to songs, playlists and folders", () => {
    const { data: out, changed } = migrateLegacySceneIds(
      data({
        songs: {
          "a.mp3": { sceneAssign: "avant", path: "D:\\BGM\\avant\\a.mp3" },
          "b.mp3": { sceneAssign: "main", path: "" },
        },
        playlists: { Chill: ["D:/BGM/brb/c.mp3", "D:/BGM/talk/d.mp3"] },
        folders: { brb: ["D:/BGM/brb/c.mp3"] },
      }),
    );
    expect(changed).toBe(true);
    expect(out.songs).toEqual({
      "a.mp3": { sceneAssign: "standby", path: "D:\\BGM\\standby\\a.mp3" },
      "b.mp3": { sceneAssign: "main_youtube", path: "" },
    });
    expect(out.playlists).toEqual({ Chill: ["D:/BGM/pause/c.mp3", "D:/BGM/talk/d.mp3"] });
    // Folder ids are folder names: only the paths change.
    expect(out.folders).toEqual({ brb: ["D:/BGM/pause/c.mp3"] });
  });

  it("reports no change for current data", () => {
    const current = data({
      songs: { "a.mp3": { sceneAssign: "standby", path: "/m/standby/a.mp3" } },
      playlists: { P: ["/m/talk/a.mp3"] },
      folders: { talk: ["/m/talk/a.mp3"] },
      sceneAssignments: { pause: { type: "playlist", id: "P" } },
    });
    expect(migrateLegacySceneIds(current)).toEqual({ data: current, changed: false });
  });
});
