// What the browser needs of the player: the track it holds and a way to
// start one with a new queue (or the current one kept), and a live gain to
// hold for it.
import type { TrackItem } from "./trackData";

export interface PlayerPort {
  currentTrack: TrackItem | null;
  isPlaying: boolean;
  playTrack(track: TrackItem, queue: TrackItem[] | "keep"): Promise<void>;
  // The track editor's live gain for the track's later starts; null lets it go.
  holdLiveGain(trackId: string, volumeDb: number | null): void;
}

export const isLive = (player: Pick<PlayerPort, "currentTrack" | "isPlaying">, track: TrackItem) =>
  player.isPlaying && player.currentTrack?.path === track.path;
