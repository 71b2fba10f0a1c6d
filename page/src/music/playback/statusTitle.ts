// The music title in the main window's status bar.
import { displayTitle } from "../browserRules";
import type { TrackData, TrackItem } from "../trackData";

// `lit` while the track sounds; the stopped text names what would play.
export function statusTitle(track: TrackItem | null, playing: boolean, songs: TrackData["songs"]) {
  if (!track) return { text: "NO BGM SELECTED", lit: false };
  const title = displayTitle(track, Object.hasOwn(songs, track.id) ? songs[track.id] : undefined);
  return playing ? { text: title, lit: true } : { text: `${title} (STOPPED)`, lit: false };
}
