// The music browser's decisions, free of React: names, icons, badges,
// orders and the drop rule.
import type { MemoFontSize } from "../settings/keys";
import type { SceneAssignment, SongRecord, TrackItem } from "./trackData";

const AUDIO_EXTENSIONS = [".mp3", ".wav", ".ogg", ".m4a", ".flac"];

export const isAudioFile = (name: string) => AUDIO_EXTENSIONS.some((ext) => name.toLowerCase().endsWith(ext));

// The file name without its last extension.
export const trackNameOf = (fileName: string) => fileName.replace(/\.[^./\\]*$/, "");

// The song id: the last path segment. A POSIX path separates with "/" only,
// since "\\" is a character of its file names there.
export const songIdOf = (path: string) => path.split(path.startsWith("/") ? "/" : /[\\/]/).at(-1) ?? path;

// A file inside a folder, with the separator the folder path already uses.
export function joinPath(folder: string, name: string): string {
  const separator = folder.includes("\\") && !folder.includes("/") ? "\\" : "/";
  return folder.endsWith(separator) ? folder + name : folder + separator + name;
}

const FOLDER_ICONS: [string[], string][] = [
  [["standby"], "\u{1F305}"],
  [["intro"], "\u{1F680}"],
  [["talk", "雑談"], "\u{1F4AC}"],
  [["pause"], "\u2615"],
  [["outro"], "\u{1F44B}"],
];

export function folderIconFor(name: string): string {
  const lower = name.toLowerCase();
  return FOLDER_ICONS.find(([words]) => words.some((word) => lower.includes(word)))?.[1] ?? "\u{1F4C1}";
}

export const displayTitle = (item: TrackItem, record?: Partial<SongRecord>) =>
  record?.title || item.id3Title || item.name;

export const displayArtist = (item: TrackItem, record?: Partial<SongRecord>) => record?.artist || item.id3Artist || "";

// The first scene (in key order) whose assignment is this song.
export function assignedSceneOf(songId: string, assignments: Record<string, SceneAssignment>): string {
  return Object.entries(assignments).find(([, a]) => a.type === "song" && a.id === songId)?.[0] ?? "";
}

// Every scene whose assignment names this song or playlist.
export const scenesNaming = (type: SceneAssignment["type"], id: string, assignments: Record<string, SceneAssignment>) =>
  Object.entries(assignments)
    .filter(([, a]) => a.type === type && a.id === id)
    .map(([scene]) => scene);

export const sceneBadgeOf = (
  songId: string,
  assignments: Record<string, SceneAssignment>,
  record?: Partial<SongRecord>,
) => (assignedSceneOf(songId, assignments) || record?.sceneAssign || "").toUpperCase();

// The stored order first (paths that are listed), then the rest in directory order.
export function orderTracks(items: TrackItem[], order: string[] | undefined): TrackItem[] {
  if (!order?.length) return items;
  const byPath = new Map(items.map((item) => [item.path, item]));
  const first = [...new Set(order)].flatMap((path) => byPath.get(path) ?? []);
  const placed = new Set(first);
  return [...first, ...items.filter((item) => !placed.has(item))];
}

// A drop of the path at `from` onto the entry at `to`: it lands just before
// that entry. Answers null when nothing moves.
export function movedForDrop<T>(list: T[], from: number, to: number): T[] | null {
  if (from < 0 || from === to || to < 0 || to >= list.length) return null;
  const next = [...list];
  const [moved] = next.splice(from, 1);
  next.splice(from < to ? to - 1 : to, 0, moved as T);
  return next;
}

// The playlists with a new empty one, or null when the trimmed name is
// empty or taken.
export function withNewPlaylist(playlists: Record<string, string[]>, input: string): Record<string, string[]> | null {
  const name = input.trim();
  if (!name || Object.hasOwn(playlists, name)) return null;
  return { ...playlists, [name]: [] };
}

// The playlists with `path` appended to `name`, or null when it holds it already.
export function withPathInPlaylist(playlists: Record<string, string[]>, name: string, path: string) {
  const paths = playlists[name] ?? [];
  if (paths.includes(path)) return null;
  return { ...playlists, [name]: [...paths, path] };
}

// A context menu at the pointer, kept inside the window.
export const menuPosition = (x: number, y: number, width: number, height: number) => ({
  top: Math.min(y, height - 300),
  left: Math.min(x, width - 250),
});

export const MEMO_CLASSES: Record<MemoFontSize, string> = {
  sm: "text-[11px] text-slate-500",
  md: "text-xs text-slate-400",
  lg: "text-sm text-slate-300",
};

// The scene choices of the track editor.
export const SCENE_LABELS: [string, string][] = [
  ["main_youtube", "MAIN_YOUTUBE (YouTube用メイン)"],
  ["main_twitch", "MAIN_TWITCH (Twitch用メイン)"],
  ["standby", "STANDBY (待機画面)"],
  ["intro", "INTRO (開始画面)"],
  ["pause", "PAUSE (離席画面)"],
  ["outro", "OUTRO (終了画面)"],
];

// A gain as the editor shows it: "+6 dB", "0 dB", "-3 dB".
export const formatGain = (db: number) => `${db > 0 ? "+" : ""}${db} dB`;
