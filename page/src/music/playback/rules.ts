// The player's decisions, free of React and timers: where next and previous
// go, what the end of a track and a failed start lead to, and the bounds on
// every number that reaches the audio engine.
import type { RepeatMode, SongRecord } from "../trackData";

export const DEFAULT_FADE_OUT_SECS = 2;
export const MIN_TRANSITION_DELAY_MS = 100;
export const RESTART_THRESHOLD_SECS = 3;
export const END_OF_TRACK_MARGIN_SECS = 0.25;
// The engine holds its player thread for a fade; it honours no longer one either.
export const MAX_FADE_SECS = 60;
export const MIN_SONG_GAIN_DB = -60;
export const MAX_SONG_GAIN_DB = 60;

// Draws an index below `count`.
export type Draw = (count: number) => number;

export const randomDraw: Draw = (count) => Math.floor(Math.random() * count);

// A finite number within [low, high]; anything else (NaN, a text) is `fallback`.
export function bounded(value: unknown, low: number, high: number, fallback = 0): number {
  if (typeof value !== "number" || !Number.isFinite(value)) return fallback;
  return Math.min(high, Math.max(low, value));
}

export const fadeSecs = (value: unknown) => bounded(value, 0, MAX_FADE_SECS);
export const songGainDb = (value: unknown) => bounded(value, MIN_SONG_GAIN_DB, MAX_SONG_GAIN_DB);
// A track length as the tag reader gave it; none (or nonsense) is 0.
export const durationSecs = (value: unknown) => bounded(value, 0, Number.MAX_VALUE);

// The fade a track is left with: its record's, or the default when it has none.
export function fadeOutOf(record: Partial<SongRecord> | undefined): number {
  return fadeSecs(record?.fadeOut) || DEFAULT_FADE_OUT_SECS;
}

// The wait before a transition after a fade of `secs` seconds.
export const transitionDelayMs = (secs: number) => Math.max(MIN_TRANSITION_DELAY_MS, fadeSecs(secs) * 1000);

// "mm:ss", minutes unbounded; anything not a finite number is "00:00".
export function formatTime(secs: number): string {
  if (!Number.isFinite(secs)) return "00:00";
  const whole = Math.max(0, secs);
  const pad = (n: number) => String(Math.floor(n)).padStart(2, "0");
  return `${pad(whole / 60)}:${pad(whole % 60)}`;
}

// A random index other than `current` (any index when there is one track).
function otherIndex(count: number, current: number, draw: Draw): number {
  if (count <= 1) return 0;
  let index = draw(count);
  while (index === current) index = draw(count);
  return index;
}

export interface SkipInput {
  queueLength: number;
  currentIndex: number;
  shuffle: boolean;
  position: number;
}

// Next and previous: the index to start, "restart" for the current track
// again, or null when there is nothing to move in.
export function skipStep(direction: "next" | "previous", input: SkipInput, draw: Draw): number | "restart" | null {
  const { queueLength, currentIndex } = input;
  if (queueLength === 0) return null;
  if (direction === "previous" && input.position > RESTART_THRESHOLD_SECS) return "restart";
  if (input.shuffle) return otherIndex(queueLength, currentIndex, draw);
  if (direction === "next") return currentIndex + 1 >= queueLength ? 0 : currentIndex + 1;
  return currentIndex - 1 < 0 ? queueLength - 1 : currentIndex - 1;
}

export interface EndInput {
  position: number;
  duration: number;
  endHandled: boolean;
  repeat: RepeatMode;
  shuffle: boolean;
  queueLength: number;
  currentIndex: number;
  hasTrack: boolean;
  scene: string;
  introAutoSwitch: boolean;
  outroAutoStop: boolean;
}

export type EndAction =
  | { kind: "none" }
  | { kind: "stop" }
  | { kind: "reset"; request?: "main-scene" | "stream-stop" }
  | { kind: "play"; index: number };

// The end of a pass, from one position report: whether it has been acted on
// now, and what to do. "stop" only clears the playing flag; "reset" also
// empties the progress bar and the time.
export function endOfTrackStep(input: EndInput, draw: Draw): { endHandled: boolean; action: EndAction } {
  const none = { kind: "none" } as const;
  const endHandled = input.position < 1 ? false : input.endHandled;
  const atEnd = input.duration > 1 && input.position >= input.duration - END_OF_TRACK_MARGIN_SECS;
  if (!atEnd || endHandled) return { endHandled, action: none };
  if (input.repeat === "one") return { endHandled: true, action: none };
  if (input.queueLength === 0 || !input.hasTrack) return { endHandled: true, action: { kind: "stop" } };
  let index: number | "end";
  if (input.shuffle) index = input.repeat === "none" ? "end" : draw(input.queueLength);
  else index = input.currentIndex + 1 >= input.queueLength ? "end" : input.currentIndex + 1;
  if (index === "end") {
    if (input.scene === "intro" && input.introAutoSwitch)
      return { endHandled: true, action: { kind: "reset", request: "main-scene" } };
    if (input.scene === "outro" && input.outroAutoStop)
      return { endHandled: true, action: { kind: "reset", request: "stream-stop" } };
    if (input.repeat !== "all") return { endHandled: true, action: { kind: "reset" } };
    index = 0;
  }
  return { endHandled: true, action: { kind: "play", index } };
}

// After the engine could not start a track: the index to try, or null to stop.
export function playErrorStep(
  input: Pick<SkipInput, "queueLength" | "currentIndex" | "shuffle"> & { repeat: RepeatMode; hasTrack: boolean },
  draw: Draw,
): number | null {
  if (input.queueLength === 0 || !input.hasTrack) return null;
  if (input.shuffle) return draw(input.queueLength);
  const next = input.currentIndex + 1;
  if (next < input.queueLength) return next;
  return input.repeat === "all" ? 0 : null;
}

const REPEAT_CYCLE: Record<RepeatMode, RepeatMode> = { none: "all", all: "one", one: "none" };
export const nextRepeatMode = (mode: RepeatMode) => REPEAT_CYCLE[mode];
