// Brings track.json data of older versions up to the current scene ids.
import { LEGACY_SCENE_IDS } from "../scenes";
import type { SceneAssignment, SongRecord, TrackData } from "./trackData";

const LEGACY = new Map<string, string>(LEGACY_SCENE_IDS);

// The first segment named avant (any case, a separator on each side) becomes
// standby, then the first such brb becomes pause.
export function migrateLegacyPath(path: string): string {
  return path.replace(/([\\/])avant(?=[\\/])/i, "$1standby").replace(/([\\/])brb(?=[\\/])/i, "$1pause");
}

function migrateLists(lists: Record<string, string[]>): { lists: Record<string, string[]>; changed: boolean } {
  let changed = false;
  const out: Record<string, string[]> = {};
  for (const [key, paths] of Object.entries(lists)) {
    const next = paths.map(migrateLegacyPath);
    if (next.some((path, i) => path !== paths[i])) {
      changed = true;
      out[key] = next;
    } else out[key] = paths;
  }
  return { lists: changed ? out : lists, changed };
}

function migrateSongs(songs: TrackData["songs"]): { songs: TrackData["songs"]; changed: boolean } {
  let changed = false;
  const out: TrackData["songs"] = {};
  for (const [id, record] of Object.entries(songs)) {
    const next: Partial<SongRecord> = { ...record };
    const scene = record.sceneAssign && LEGACY.get(record.sceneAssign);
    if (scene) next.sceneAssign = scene;
    if (record.path) next.path = migrateLegacyPath(record.path);
    const differs = next.sceneAssign !== record.sceneAssign || next.path !== record.path;
    changed ||= differs;
    out[id] = differs ? next : record;
  }
  return { songs: changed ? out : songs, changed };
}

function migrateAssignments(assignments: Record<string, SceneAssignment>) {
  const out = { ...assignments };
  let changed = false;
  for (const [legacy, id] of LEGACY_SCENE_IDS) {
    if (!(legacy in out)) continue;
    out[id] = out[legacy]!;
    delete out[legacy];
    changed = true;
  }
  return { sceneAssignments: changed ? out : assignments, changed };
}

// Answers the migrated data and whether anything changed.
export function migrateLegacySceneIds(data: TrackData): { data: TrackData; changed: boolean } {
  const songs = migrateSongs(data.songs);
  const playlists = migrateLists(data.playlists);
  const folders = migrateLists(data.folders);
  const assignments = migrateAssignments(data.sceneAssignments);
  const changed = songs.changed || playlists.changed || folders.changed || assignments.changed;
  return {
    data: {
      ...data,
      songs: songs.songs,
      playlists: playlists.lists,
      folders: folders.lists,
      sceneAssignments: assignments.sceneAssignments,
    },
    changed,
  };
}
