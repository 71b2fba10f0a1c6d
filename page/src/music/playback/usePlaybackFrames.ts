// Draws the progress bar, the time, the lamps and the master level bars straight into
// their elements (PlaybackDrawing), so the clock never re-renders React: as
// the meter reports come while playing, at once when playing starts, stops
// or resets, and not at all while the tab is hidden.
import { useEffect, useRef, useState, type RefCallback, type RefObject } from "react";
import { METER_WRITE_INTERVAL_MS } from "../../layout/meterGate";
import { useLatest } from "../../ui/useLatest";
import { PlaybackDrawing } from "./playbackDrawing";
import type { PlayerFrame } from "./scenePlayer";

export interface FrameTargets {
  progress: RefObject<HTMLDivElement | null>;
  time: RefObject<HTMLSpanElement | null>;
  left: RefObject<HTMLDivElement | null>;
  right: RefObject<HTMLDivElement | null>;
  // For every lamp of the playing track, which blinks with the time.
  lamp: RefCallback<HTMLElement | SVGElement>;
}

export function usePlaybackFrames(
  frameAt: (now: number) => PlayerFrame,
  onReport: (listener: () => void) => () => void,
  masterLevel: () => number,
  // Redraws once whenever one of these changes (a start, a stop, a reset).
  playing: boolean,
  changes: unknown,
  // The tab is on screen: drawing rests while it is not.
  shown: boolean,
): FrameTargets {
  const refs = {
    progress: useRef<HTMLDivElement>(null),
    time: useRef<HTMLSpanElement>(null),
    left: useRef<HTMLDivElement>(null),
    right: useRef<HTMLDivElement>(null),
  };
  const live = useLatest({ frameAt, masterLevel, targets: refs });
  const [drawing] = useState(
    () =>
      new PlaybackDrawing(
        {
          frameAt: (now) => live.current.frameAt(now),
          masterLevel: () => live.current.masterLevel(),
          targets: () => {
            const { progress, time, left, right } = live.current.targets;
            return { progress: progress.current, time: time.current, left: left.current, right: right.current };
          },
          now: () => performance.now(),
          afterDelivery: (run) => queueMicrotask(run),
          setTimeout: (run, ms) => window.setTimeout(run, ms),
          clearTimeout: (timer) => window.clearTimeout(timer as number),
        },
        METER_WRITE_INTERVAL_MS / 2,
      ),
  );
  useEffect(() => {
    if (!shown) return;
    drawing.drawNow();
    const stop = playing ? onReport(() => drawing.reported()) : undefined;
    return () => {
      stop?.();
      drawing.cancel();
    };
  }, [drawing, onReport, playing, changes, shown]);

  const [lamp] = useState(
    () => (element: HTMLElement | SVGElement | null) => (element ? drawing.lamp(element) : undefined),
  );
  return { ...refs, lamp };
}
