// The content of track.json: types, defaults and the shape guard applied at load.

export type RepeatMode = "all" | "one" | "none";

export interface SceneAssignment {
  type: "song" | "playlist";
  id: string;
  repeatMode?: RepeatMode;
  isShuffle?: boolean;
}

export interface SongRecord {
  title: string;
  artist: string;
  album: string;
  note: string;
  fadeIn: number;
  fadeOut: number;
  volumeAdjust: number;
  // A scene id, or "" for none.
  sceneAssign: string;
  path: string;
  tags: string[];
  attributes: string[];
  playlists: string[];
}

export interface VolumePresets {
  quiet: number;
  normal: number;
  loud: number;
}

export interface TrackData {
  folders: Record<string, string[]>;
  playlists: Record<string, string[]>;
  songs: Record<string, Partial<SongRecord>>;
  volumePresets: VolumePresets;
  sceneAssignments: Record<string, SceneAssignment>;
}

export type TrackKey = keyof TrackData;
// The keys in the order the file is written.
export const TRACK_KEYS: TrackKey[] = ["folders", "playlists", "songs", "volumePresets", "sceneAssignments"];

export const DEFAULT_VOLUME_PRESETS: VolumePresets = { quiet: 0.2, normal: 0.4, loud: 0.6 };

export const DEFAULT_TRACK_DATA: TrackData = {
  folders: {},
  playlists: {},
  songs: {},
  volumePresets: DEFAULT_VOLUME_PRESETS,
  sceneAssignments: {},
};

export const SONG_TEMPLATE: SongRecord = {
  title: "",
  artist: "",
  album: "",
  note: "",
  fadeIn: 0,
  fadeOut: 0,
  volumeAdjust: 0,
  sceneAssign: "",
  path: "",
  tags: [],
  attributes: [],
  playlists: [],
};

// One entry of a listing or of the player's queue.
export interface TrackItem {
  id: string;
  name: string;
  path: string;
  id3Title?: string;
  id3Artist?: string;
}

type Raw = Record<string, unknown>;

const isObject = (value: unknown): value is Raw => typeof value === "object" && value !== null && !Array.isArray(value);
const isText = (value: unknown): value is string => typeof value === "string";
const isNumber = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);
const isTextList = (value: unknown): value is string[] => Array.isArray(value) && value.every(isText);

// Keeps the entries of an object whose values pass `keep`; notes the rest.
function entriesOf<T>(
  value: unknown,
  where: string,
  dropped: string[],
  keep: (v: unknown, at: string) => T | undefined,
) {
  const out: Record<string, T> = {};
  if (!isObject(value)) {
    dropped.push(where);
    return out;
  }
  for (const [key, entry] of Object.entries(value)) {
    const kept = keep(entry, `${where}.${key}`);
    if (kept === undefined) dropped.push(`${where}.${key}`);
    else out[key] = kept;
  }
  return out;
}

const pathList = (value: unknown, at: string, dropped: string[]) => {
  if (!Array.isArray(value)) return undefined;
  const paths = value.filter(isText);
  if (paths.length !== value.length) dropped.push(`${at}[]`);
  return paths;
};

const FIELD_CHECKS: Record<keyof SongRecord, (value: unknown) => boolean> = {
  title: isText,
  artist: isText,
  album: isText,
  note: isText,
  fadeIn: isNumber,
  fadeOut: isNumber,
  volumeAdjust: isNumber,
  sceneAssign: isText,
  path: isText,
  tags: isTextList,
  attributes: isTextList,
  playlists: isTextList,
};

function songRecord(value: unknown, at: string, dropped: string[]): Partial<SongRecord> | undefined {
  if (!isObject(value)) return undefined;
  const record: Raw = {};
  for (const [field, entry] of Object.entries(value)) {
    const check = FIELD_CHECKS[field as keyof SongRecord];
    if (!check || check(entry)) record[field] = entry;
    else dropped.push(`${at}.${field}`);
  }
  return record as Partial<SongRecord>;
}

function sceneAssignment(value: unknown): SceneAssignment | undefined {
  if (!isObject(value) || (value.type !== "song" && value.type !== "playlist") || !isText(value.id)) return undefined;
  const assignment: SceneAssignment = { type: value.type, id: value.id };
  if (value.repeatMode === "all" || value.repeatMode === "one" || value.repeatMode === "none") {
    assignment.repeatMode = value.repeatMode;
  }
  if (typeof value.isShuffle === "boolean") assignment.isShuffle = value.isShuffle;
  return assignment;
}

function volumePresets(value: unknown, dropped: string[]): VolumePresets {
  if (!isObject(value)) {
    dropped.push("volumePresets");
    return DEFAULT_VOLUME_PRESETS;
  }
  const presets = { ...DEFAULT_VOLUME_PRESETS };
  for (const key of Object.keys(presets) as (keyof VolumePresets)[]) {
    if (isNumber(value[key])) presets[key] = value[key];
    else if (key in value) dropped.push(`volumePresets.${key}`);
  }
  return presets;
}

// The stored values as TrackData: a key that is absent or false takes its
// default; values of the wrong shape are left out (and named in `dropped`)
// so that nothing downstream meets an array where it expects an object.
export function readTrackData(stored: Partial<Record<TrackKey, unknown>>): { data: TrackData; dropped: string[] } {
  const dropped: string[] = [];
  const given = (key: TrackKey) => Boolean(stored[key]);
  const data: TrackData = {
    folders: given("folders") ? entriesOf(stored.folders, "folders", dropped, (v, at) => pathList(v, at, dropped)) : {},
    playlists: given("playlists")
      ? entriesOf(stored.playlists, "playlists", dropped, (v, at) => pathList(v, at, dropped))
      : {},
    songs: given("songs") ? entriesOf(stored.songs, "songs", dropped, (v, at) => songRecord(v, at, dropped)) : {},
    volumePresets: given("volumePresets") ? volumePresets(stored.volumePresets, dropped) : DEFAULT_VOLUME_PRESETS,
    sceneAssignments: given("sceneAssignments")
      ? entriesOf(stored.sceneAssignments, "sceneAssignments", dropped, sceneAssignment)
      : {},
  };
  return { data, dropped };
}
