import { afterEach, describe, expect, it, vi } from "vitest";
import type { DirEntry } from "../shell/fs";
import type { AudioMetadata } from "../shell/commands";
import { orderTracks } from "./browserRules";
import { loadTrackItems, scanFolderTracks, scanRootFolders } from "./listing";

const dir = (name: string): DirEntry => ({ name, isDirectory: true, isFile: false, isSymlink: false });
const file = (name: string): DirEntry => ({ name, isDirectory: false, isFile: true, isSymlink: false });

function fakeDisk(folders: Record<string, DirEntry[]>, tags: Record<string, Partial<AudioMetadata> | Error> = {}) {
  return {
    readDir: vi.fn(async (path: string) => {
      const entries = folders[path];
      if (!entries) throw new Error(`No such file or directory: ${path}`);
      return entries;
    }),
    readTags: vi.fn(async (path: string) => {
      const answer = tags[path] ?? { title: null, artist: null, duration_secs: 0 };
      if (answer instanceof Error) throw answer;
      return answer as AudioMetadata;
    }),
  };
}

afterEach(() => vi.restoreAllMocks());

describe("scanRootFolders", () => {
  it("lists the named sub-folders by name, letter case aside, with their icons", async () => {
    const disk = fakeDisk({ "/bgm": [dir("talk"), file("x.mp3"), dir("Standby BGM"), dir(""), dir("misc")] });
    expect(await scanRootFolders("/bgm", disk)).toEqual([
      { id: "misc", name: "misc", path: "/bgm/misc", icon: "📁" },
      { id: "Standby BGM", name: "Standby BGM", path: "/bgm/Standby BGM", icon: "🌅" },
      { id: "talk", name: "talk", path: "/bgm/talk", icon: "💬" },
    ]);
  });
});

describe("scanFolderTracks", () => {
  const misc = { id: "misc", name: "misc", path: "/bgm/misc", icon: "📁" };
  const disk = () =>
    fakeDisk(
      { "/bgm/misc": [file("d.m4a"), file("b.MP3"), file("c.txt"), file("a.wav"), dir("sub.mp3")] },
      {
        "/bgm/misc/a.wav": { title: "Tone A", artist: "Sox", duration_secs: 1 },
        "/bgm/misc/b.MP3": { title: "", artist: "B" },
      },
    );

  it("lists the three audio files with their tags by name", async () => {
    expect(await scanFolderTracks(misc, disk())).toEqual([
      { id: "a.wav", name: "a", path: "/bgm/misc/a.wav", id3Title: "Tone A", id3Artist: "Sox" },
      { id: "b.MP3", name: "b", path: "/bgm/misc/b.MP3", id3Artist: "B" },
      { id: "d.m4a", name: "d", path: "/bgm/misc/d.m4a" },
    ]);
  });

  it("puts the stored order of d and b first", async () => {
    const tracks = orderTracks(await scanFolderTracks(misc, disk()), ["/bgm/misc/d.m4a", "/bgm/misc/b.MP3"]);
    expect(tracks.map((t) => t.name)).toEqual(["d", "b", "a"]);
  });

  it("lists a track whose tags cannot be read by its name, with the warning", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const failing = fakeDisk({ "/bgm/misc": [file("a.wav")] }, { "/bgm/misc/a.wav": new Error("locked") });
    expect(await scanFolderTracks(misc, failing)).toEqual([{ id: "a.wav", name: "a", path: "/bgm/misc/a.wav" }]);
    expect(warn).toHaveBeenCalledWith("Failed to read ID3:", expect.any(Error));
  });

  it("fails for a folder that vanished", async () => {
    await expect(scanFolderTracks({ ...misc, path: "/bgm/gone" }, disk())).rejects.toThrow("No such file");
  });
});

describe("loadTrackItems", () => {
  it("lists every path of a playlist, gone ones by name, odd names as they are", async () => {
    const odd = '/bgm/talk/it\'s "x" \\ 🎵.mp3';
    const tracks = await loadTrackItems(["/bgm/gone/old.mp3", odd], fakeDisk({}));
    expect(tracks).toEqual([
      { id: "old.mp3", name: "old", path: "/bgm/gone/old.mp3" },
      { id: 'it\'s "x" \\ 🎵.mp3', name: 'it\'s "x" \\ 🎵', path: odd },
    ]);
  });
});
