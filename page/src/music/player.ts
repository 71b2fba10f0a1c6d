// What the browser needs of the player: the track it holds and a way to
// start one with a new queue (or the current one kept).
import type { TrackItem } from "./trackData";

export interface PlayerPort {
  currentTrack: TrackItem | null;
  isPlaying: boolean;
  playTrack(track: TrackItem, queue: TrackItem[] | "keep"): Promise<void>;
}

export const isLive = (player: Pick<PlayerPort, "currentTrack" | "isPlaying">, track: TrackItem) =>
  player.isPlaying && player.currentTrack?.path === track.path;
