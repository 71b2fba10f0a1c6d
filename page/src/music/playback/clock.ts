// The play position between the engine's meter reports: a clock based on the
// last trusted report and run on by the page's monotonic time.
export const POSITION_RESYNC_SECS = 0.3;
// Below this a report's position may be a busy meter's 0 rather than a real start.
const ZERO_REPORT_SECS = 0.5;
const ZERO_REPORT_AFTER_SECS = 1.5;

export interface PositionClock {
  basePosition: number;
  // ms of the page's monotonic clock
  baseTime: number;
  based: boolean;
}

// A clock that the next report bases, running from `position` meanwhile.
export const unbasedClock = (position: number, now: number): PositionClock => ({
  basePosition: position,
  baseTime: now,
  based: false,
});

const estimateOf = (clock: PositionClock, now: number) => clock.basePosition + (now - clock.baseTime) / 1000;

// The length the clock measures against: 1 when no length is known.
export const clockSpan = (duration: number) => (duration > 0 ? duration : 1);

// One report's position within the pass (the engine counts on across the
// passes of a repeated track), or null when the report is to be ignored. A
// track played once ends at its length: a report there or past it is its end,
// not a new pass (a busy page may get the last report alone, the ones of the
// last quarter second given way to it).
export function reportedPosition(
  clock: PositionClock,
  pos: unknown,
  duration: number,
  now: number,
  repeats: boolean,
): number | null {
  const span = clockSpan(duration);
  let p = typeof pos === "number" && Number.isFinite(pos) ? pos : 0;
  if (span > 1) p = repeats ? p % span : Math.min(p, span);
  if (clock.based && p < ZERO_REPORT_SECS && estimateOf(clock, now) > ZERO_REPORT_AFTER_SECS) return null;
  return p;
}

// The clock after an accepted position: re-based when it drifted too far.
export function resyncedClock(clock: PositionClock, p: number, now: number): PositionClock {
  if (clock.based && Math.abs(p - estimateOf(clock, now)) <= POSITION_RESYNC_SECS) return clock;
  return { basePosition: p, baseTime: now, based: true };
}

// What the progress bar shows: the estimate, held within the track.
export function shownPosition(clock: PositionClock, duration: number, now: number): number {
  const span = clockSpan(duration);
  return Math.min(span, clock.basePosition + Math.max(0, (now - clock.baseTime) / 1000));
}

export const progressPercent = (shown: number, duration: number) => Math.min(100, (shown / clockSpan(duration)) * 100);

// For a short while after a start the meter may still report the track
// before (the engine's answer comes before its first new sample): a report
// that far from where the new track must be is not the new track's.
const STALE_REPORT_WINDOW_MS = 2000;
const STALE_REPORT_DISTANCE_SECS = 1;

export interface StartMark {
  position: number;
  // ms of the page's monotonic clock
  at: number;
}

export function isStaleReport(mark: StartMark | null, p: number, duration: number, now: number): boolean {
  if (!mark || now - mark.at >= STALE_REPORT_WINDOW_MS) return false;
  const span = clockSpan(duration);
  let expected = mark.position + (now - mark.at) / 1000;
  if (span > 1) expected %= span;
  return Math.abs(p - expected) > STALE_REPORT_DISTANCE_SECS;
}

// Where the main scene's track would be now, had it kept playing.
export function resumeOffset(point: { position: number; duration: number; timestamp: number }, now: number): number {
  const duration = point.duration >= 1 ? point.duration : 1;
  const offset = (point.position + (now - point.timestamp) / 1000) % duration;
  return Number.isFinite(offset) && offset > 0 ? offset : 0;
}
