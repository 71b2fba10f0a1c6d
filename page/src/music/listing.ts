// Reading the music root, a folder and a playlist into folders and tracks.
import type { AudioMetadata } from "../shell/commands";
import type { DirEntry } from "../shell/fs";
import { folderIconFor, isAudioFile, joinPath, songIdOf, trackNameOf } from "./browserRules";
import type { TrackItem } from "./trackData";

export interface MusicFolder {
  id: string;
  name: string;
  path: string;
  icon: string;
}

export interface ListingDeps {
  readDir(path: string): Promise<DirEntry[]>;
  readTags(path: string): Promise<AudioMetadata>;
}

// A folder's entries by name, letter case aside, as Windows lists them: the
// order of a POSIX listing says nothing to the user.
async function listByName(path: string, deps: Pick<ListingDeps, "readDir">): Promise<DirEntry[]> {
  const key = (entry: DirEntry) => entry.name.toUpperCase();
  const entries = await deps.readDir(path);
  return [...entries].sort((a, b) => (key(a) < key(b) ? -1 : key(a) > key(b) ? 1 : 0));
}

export async function scanRootFolders(root: string, deps: Pick<ListingDeps, "readDir">): Promise<MusicFolder[]> {
  const entries = await listByName(root, deps);
  return entries
    .filter((entry) => entry.isDirectory && entry.name)
    .map((entry) => ({
      id: entry.name,
      name: entry.name,
      path: joinPath(root, entry.name),
      icon: folderIconFor(entry.name),
    }));
}

const text = (value: unknown) => (typeof value === "string" && value !== "" ? value : undefined);

// A track with its tags; a failed read lists it by its file name.
async function trackFor(path: string, deps: Pick<ListingDeps, "readTags">): Promise<TrackItem> {
  const id = songIdOf(path);
  const item: TrackItem = { id, name: trackNameOf(id), path };
  try {
    // Read as it comes: the answer crosses from the native side.
    const tags: unknown = await deps.readTags(path);
    const field = (key: "title" | "artist") =>
      typeof tags === "object" && tags ? text((tags as AudioMetadata)[key]) : undefined;
    const id3Title = field("title");
    const id3Artist = field("artist");
    if (id3Title) item.id3Title = id3Title;
    if (id3Artist) item.id3Artist = id3Artist;
  } catch (error) {
    console.warn("Failed to read ID3:", error);
  }
  return item;
}

// The folder's audio files with their tags, by name (the stored order is
// laid over it by the caller, with the library as it is when this ends).
export async function scanFolderTracks(folder: MusicFolder, deps: ListingDeps) {
  const entries = await listByName(folder.path, deps);
  const files = entries.filter((entry) => entry.isFile && entry.name && isAudioFile(entry.name));
  return Promise.all(files.map((entry) => trackFor(joinPath(folder.path, entry.name), deps)));
}

// A playlist's paths as tracks, in play order; a path that no longer exists
// is listed by its name.
export const loadTrackItems = (paths: string[], deps: Pick<ListingDeps, "readTags">) =>
  Promise.all(paths.map((path) => trackFor(path, deps)));
