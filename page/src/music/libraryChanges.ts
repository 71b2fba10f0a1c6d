// The library's four operations as changes of TrackData.
import type { SceneAssignment, SongRecord, TrackData } from "./trackData";
import { SONG_TEMPLATE } from "./trackData";

// The record (or the template, for a new song) with `fields` laid over it.
export const songMetadataChange =
  (songId: string, fields: Partial<SongRecord>) =>
  (data: TrackData): TrackData => ({
    ...data,
    songs: { ...data.songs, [songId]: { ...(data.songs[songId] ?? SONG_TEMPLATE), ...fields } },
  });

export const foldersChange =
  (folders: TrackData["folders"]) =>
  (data: TrackData): TrackData => ({ ...data, folders });

export const playlistsChange =
  (playlists: TrackData["playlists"]) =>
  (data: TrackData): TrackData => ({ ...data, playlists });

// Sets the scene's assignment; none deletes the key.
export const sceneAssignmentChange =
  (sceneId: string, assignment?: SceneAssignment | null) =>
  (data: TrackData): TrackData => {
    const sceneAssignments = { ...data.sceneAssignments };
    if (assignment) sceneAssignments[sceneId] = assignment;
    else delete sceneAssignments[sceneId];
    return { ...data, sceneAssignments };
  };
