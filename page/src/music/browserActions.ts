// What the browser's menus, drops and editor do to the library.
import { assignedSceneOf, scenesNaming, withPathInPlaylist } from "./browserRules";
import type { SceneAssignment, SongRecord, TrackData, TrackItem } from "./trackData";

// The library as the browser reaches it (useTrack's value).
export interface TrackOps {
  trackData: TrackData;
  updateSongMetadata(songId: string, fields: Partial<SongRecord>): Promise<void>;
  setFolders(folders: TrackData["folders"]): Promise<void>;
  updatePlaylists(playlists: TrackData["playlists"]): Promise<void>;
  updateSceneAssignment(sceneId: string, assignment?: SceneAssignment | null): Promise<void>;
}

// The record's scene choice; a song without a record (or recorded under
// another path) gets its titles and path with it.
function setSongScene(lib: TrackOps, track: TrackItem, sceneAssign: string) {
  const record = lib.trackData.songs[track.id];
  if (!record || !record.path || record.path !== track.path) {
    return lib.updateSongMetadata(track.id, {
      title: track.id3Title || track.name,
      artist: track.id3Artist || "",
      path: track.path,
      sceneAssign,
    });
  }
  return lib.updateSongMetadata(track.id, { sceneAssign });
}

export async function assignSongToScene(lib: TrackOps, track: TrackItem, sceneId: string) {
  await setSongScene(lib, track, sceneId);
  await lib.updateSceneAssignment(sceneId, { type: "song", id: track.id, repeatMode: "all", isShuffle: false });
}

export async function clearSongAssignment(lib: TrackOps, track: TrackItem) {
  await setSongScene(lib, track, "");
  for (const scene of scenesNaming("song", track.id, lib.trackData.sceneAssignments)) {
    await lib.updateSceneAssignment(scene);
  }
}

export const assignPlaylistToScene = (lib: TrackOps, name: string, sceneId: string) =>
  lib.updateSceneAssignment(sceneId, { type: "playlist", id: name, repeatMode: "all", isShuffle: false });

export async function clearPlaylistAssignment(lib: TrackOps, name: string) {
  for (const scene of scenesNaming("playlist", name, lib.trackData.sceneAssignments)) {
    await lib.updateSceneAssignment(scene);
  }
}

export async function addSongToPlaylist(lib: TrackOps, name: string, path: string) {
  const next = withPathInPlaylist(lib.trackData.playlists, name, path);
  if (next) await lib.updatePlaylists(next);
}

export async function removeSongFromPlaylist(lib: TrackOps, name: string, path: string) {
  const paths = lib.trackData.playlists[name];
  if (!paths) return;
  await lib.updatePlaylists({ ...lib.trackData.playlists, [name]: paths.filter((p) => p !== path) });
}

// Removes the playlist and its scene assignments; answers the playlist to
// select next ("" when none is left).
export async function deletePlaylist(lib: TrackOps, name: string): Promise<string> {
  const rest = { ...lib.trackData.playlists };
  delete rest[name];
  await lib.updatePlaylists(rest);
  await clearPlaylistAssignment(lib, name);
  return Object.keys(rest)[0] ?? "";
}

export interface EditorValues {
  title: string;
  artist: string;
  sceneAssign: string;
  note: string;
  fadeIn: number;
  fadeOut: number;
  volumeAdjust: number;
}

export function editorValuesFor(track: TrackItem, data: TrackData): EditorValues {
  const record = data.songs[track.id];
  return {
    title: record?.title ?? "",
    artist: record?.artist ?? "",
    note: record?.note ?? "",
    fadeIn: record?.fadeIn ?? 0,
    fadeOut: record?.fadeOut ?? 0,
    volumeAdjust: record?.volumeAdjust ?? 0,
    sceneAssign: assignedSceneOf(track.id, data.sceneAssignments),
  };
}

// The record takes the values (not the scene); the scene that named the song
// loses it when another is chosen, and the chosen one names the song.
export async function saveTrackEditor(lib: TrackOps, track: TrackItem, values: EditorValues) {
  const { title, artist, note, fadeIn, fadeOut, volumeAdjust } = values;
  const before = assignedSceneOf(track.id, lib.trackData.sceneAssignments);
  await lib.updateSongMetadata(track.id, { title, artist, note, fadeIn, fadeOut, volumeAdjust, path: track.path });
  if (before && before !== values.sceneAssign) await lib.updateSceneAssignment(before);
  if (values.sceneAssign) await lib.updateSceneAssignment(values.sceneAssign, { type: "song", id: track.id });
}
