// Draws the progress bar, the time and the master level bars straight into
// their elements, only while playing, so the clock never re-renders React
// and nothing wakes at rest. Every drawn frame costs the web view a repaint,
// so they are drawn ten times a second, as the MIC bar is, and not at all
// while the tab is hidden. The level bars and the transport (time and
// progress) are drawn in turns half an interval apart: the web view repaints
// the box around everything changed in one frame, and the two lie at opposite
// corners of the tab.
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

function writeTransport(targets: FrameTargets, drawn: Drawn, frame: PlayerFrame) {
  const progress = scale(frame.percent / 100);
  const time = formatTime(frame.seconds);
  if (progress !== drawn.progress && targets.progress.current) {
    targets.progress.current.style.transform = `scaleX(${progress})`;
  }
  if (time !== drawn.time && targets.time.current) targets.time.current.textContent = time;
  Object.assign(drawn, { progress, time });
}

function writeLevels(targets: FrameTargets, drawn: Drawn, frame: PlayerFrame, masterLevel: number) {
  const left = scale((frame.left * masterLevel) / 10000, 2);
  const right = scale((frame.right * masterLevel) / 10000, 2);
  if (left !== drawn.left && targets.left.current) targets.left.current.style.transform = `scaleY(${left})`;
  if (right !== drawn.right && targets.right.current) targets.right.current.style.transform = `scaleY(${right})`;
  Object.assign(drawn, { left, right });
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
    const drawLevels = () => {
      const { frameAt: at, masterLevel: level, targets: into } = live.current;
      writeLevels(into, drawn.current, at(performance.now()), level());
    };
    const drawTransport = () => {
      const { frameAt: at, targets: into } = live.current;
      writeTransport(into, drawn.current, at(performance.now()));
    };
    drawLevels();
    drawTransport();
    if (!playing) return;
    let turn = 0;
    const timer = window.setInterval(() => (turn++ % 2 ? drawTransport : drawLevels)(), METER_WRITE_INTERVAL_MS / 2);
    return () => window.clearInterval(timer);
  }, [playing, changes, shown]);

  return targets;
}
