// Draws the progress bar, the time and the master level bars straight into
// their elements, only while playing, so the clock never re-renders React
// and nothing wakes at rest. Every drawn change costs the web view a frame
// of the whole window, so they are drawn ten times a second, as the MIC bar is,
// and not at all while the tab is hidden.
import { useEffect, useRef, useState, type RefObject } from "react";
import { METER_WRITE_INTERVAL_MS } from "../../layout/meterGate";
import { watchShown } from "../../layout/shownOnScreen";
import { useLatest } from "../../ui/useLatest";
import { formatTime } from "./rules";
import type { PlayerFrame } from "./scenePlayer";

export interface FrameTargets {
  // The tab's root: drawing rests while it is not shown.
  root: RefObject<HTMLDivElement | null>;
  progress: RefObject<HTMLDivElement | null>;
  time: RefObject<HTMLSpanElement | null>;
  left: RefObject<HTMLDivElement | null>;
  right: RefObject<HTMLDivElement | null>;
}

// What was last written, so an unchanged value costs no style write.
interface Drawn {
  progress: string;
  time: string;
  left: string;
  right: string;
}

// About a pixel of the progress bar; a level bar moves in whole percent.
const scale = (fraction: number, digits = 3) => fraction.toFixed(digits);

function write(targets: FrameTargets, drawn: Drawn, frame: PlayerFrame, masterLevel: number) {
  const next: Drawn = {
    progress: scale(frame.percent / 100),
    time: formatTime(frame.seconds),
    left: scale((frame.left * masterLevel) / 10000, 2),
    right: scale((frame.right * masterLevel) / 10000, 2),
  };
  if (next.progress !== drawn.progress && targets.progress.current) {
    targets.progress.current.style.transform = `scaleX(${next.progress})`;
  }
  if (next.time !== drawn.time && targets.time.current) targets.time.current.textContent = next.time;
  if (next.left !== drawn.left && targets.left.current) targets.left.current.style.transform = `scaleY(${next.left})`;
  if (next.right !== drawn.right && targets.right.current) {
    targets.right.current.style.transform = `scaleY(${next.right})`;
  }
  Object.assign(drawn, next);
}

export function usePlaybackFrames(
  frameAt: (now: number) => PlayerFrame,
  masterLevel: () => number,
  // Redraws once whenever one of these changes (a start, a stop, a reset).
  playing: boolean,
  changes: unknown,
): FrameTargets {
  const targets: FrameTargets = {
    root: useRef<HTMLDivElement>(null),
    progress: useRef<HTMLDivElement>(null),
    time: useRef<HTMLSpanElement>(null),
    left: useRef<HTMLDivElement>(null),
    right: useRef<HTMLDivElement>(null),
  };
  const drawn = useRef<Drawn>({ progress: "", time: "", left: "", right: "" });
  const live = useLatest({ frameAt, masterLevel, targets });
  const [shown, setShown] = useState(true);
  const root = targets.root;

  useEffect(() => {
    const element = root.current;
    return element ? watchShown(element, setShown) : undefined;
  }, [root]);

  useEffect(() => {
    if (!shown) return;
    const draw = () => {
      const { frameAt: at, masterLevel: level, targets: into } = live.current;
      write(into, drawn.current, at(performance.now()), level());
    };
    draw();
    if (!playing) return;
    const timer = window.setInterval(draw, METER_WRITE_INTERVAL_MS);
    return () => window.clearInterval(timer);
  }, [playing, changes, shown]);

  return targets;
}
