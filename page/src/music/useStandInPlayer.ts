// Starts a track straight with play_bgm until the scene-following player
// takes over this interface: it keeps the current track for the card
// highlight and drops the playing flag when the engine reports a failure.
import { useEffect, useMemo, useRef, useState } from "react";
import { invokeCommand, listenNative } from "../shell/commands";
import type { PlayerPort } from "./player";
import type { TrackData, TrackItem } from "./trackData";

export function useStandInPlayer(songs: TrackData["songs"]): PlayerPort {
  const [currentTrack, setCurrentTrack] = useState<TrackItem | null>(null);
  const [isPlaying, setPlaying] = useState(false);
  const records = useRef(songs);
  records.current = songs;

  useEffect(() => {
    const removal = listenNative("bgm-play-error", () => setPlaying(false)).catch((error: unknown) => {
      console.error("Failed to setup bgm play error listener", error);
      return undefined;
    });
    return () => void removal.then((unlisten) => unlisten?.());
  }, []);

  return useMemo(
    () => ({
      currentTrack,
      isPlaying,
      async playTrack(track: TrackItem) {
        const record = records.current[track.id];
        setCurrentTrack(track);
        try {
          await invokeCommand("play_bgm", {
            path: track.path,
            startSecs: 0,
            fadeInSecs: record?.fadeIn ?? 0,
            volumeDb: record?.volumeAdjust ?? 0,
            repeatOne: false,
          });
          setPlaying(true);
        } catch (error) {
          console.error("Failed to play track:", error);
          setPlaying(false);
        }
      },
    }),
    [currentTrack, isPlaying],
  );
}
