// Draws the progress bar, the time and the master level bars straight into
// their elements, only while playing, so the clock never re-renders React
// and nothing wakes at rest. Every drawn frame costs the web view a repaint,
// so they are drawn ten times a second, as the MIC bar is, and not at all
// while the tab is hidden. The level bars and the transport (time and
// progress) lie at opposite corners of the tab, so they are written half a
// period apart: written in one frame, the web view repaints the box between
// them.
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

// The writes that bring the transport up to `frame`, or null when it shows it already.
function transportWrites(targets: FrameTargets, drawn: Drawn, frame: PlayerFrame): (() => void) | null {
  const progress = scale(frame.percent / 100);
  const time = formatTime(frame.seconds);
  if (progress === drawn.progress && time === drawn.time) return null;
  return () => {
    if (progress !== drawn.progress && targets.progress.current) {
      targets.progress.current.style.transform = `scaleX(${progress})`;
    }
    if (time !== drawn.time && targets.time.current) targets.time.current.textContent = time;
    Object.assign(drawn, { progress, time });
  };
}

function levelWrites(targets: FrameTargets, drawn: Drawn, frame: PlayerFrame, masterLevel: number) {
  const left = scale((frame.left * masterLevel) / 10000, 2);
  const right = scale((frame.right * masterLevel) / 10000, 2);
  if (left === drawn.left && right === drawn.right) return null;
  return () => {
    if (left !== drawn.left && targets.left.current) targets.left.current.style.transform = `scaleY(${left})`;
    if (right !== drawn.right && targets.right.current) targets.right.current.style.transform = `scaleY(${right})`;
    Object.assign(drawn, { left, right });
  };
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
    const now = () => live.current.frameAt(performance.now());
    const levels = () => levelWrites(live.current.targets, drawn.current, now(), live.current.masterLevel());
    const transport = () => transportWrites(live.current.targets, drawn.current, now());
    // A start, a stop or a reset shows at once, both in one frame.
    levels()?.();
    transport()?.();
    // While playing, the two take turns half a period apart, each written
    // straight from the timer: waiting for animation frames kept the web
    // view's display clock ticking 60 times a second between the writes.
    let levelsNext = true;
    const step = () => {
      (levelsNext ? levels : transport)()?.();
      levelsNext = !levelsNext;
    };
    const timer = playing ? window.setInterval(step, METER_WRITE_INTERVAL_MS / 2) : undefined;
    return () => window.clearInterval(timer);
  }, [playing, changes, shown]);

  return targets;
}
