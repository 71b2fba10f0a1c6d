// The scene player's phase: exactly one at a time, each with only the data
// that belongs to it, and what the transport shows for it.
// What the engine may still sound while the next track's start is on its way.
export type Before = { sound: "silent" } | { sound: "playing" } | { sound: "fading"; endsAt: number };

export type Phase =
  // Nothing sounds: never started, stopped, faded out, or a start that failed.
  | { kind: "idle" }
  // Stopped by the play button; play resumes at `at` seconds.
  | { kind: "paused"; at: number }
  // Reading the length of the track to start.
  | { kind: "loading"; before: Before }
  // The play has gone to the engine and is not answered: the new track may
  // sound, and reports may still measure the one before.
  | { kind: "starting"; before: Before }
  // The engine took the play.
  | { kind: "playing" }
  // A fade the engine runs, ending at `endsAt` (ms); `timer` runs the step after it.
  | { kind: "fading"; endsAt: number; timer: unknown };

export const IDLE: Phase = { kind: "idle" };
const SILENT: Before = { sound: "silent" };

// The transport's two flags for a phase: a start shows what it follows.
export function shownFlags(phase: Phase): { isPlaying: boolean; isFadingOut: boolean } {
  switch (phase.kind) {
    case "idle":
    case "paused":
      return { isPlaying: false, isFadingOut: false };
    case "loading":
    case "starting":
      return { isPlaying: phase.before.sound !== "silent", isFadingOut: phase.before.sound === "fading" };
    case "playing":
      return { isPlaying: true, isFadingOut: false };
    case "fading":
      return { isPlaying: true, isFadingOut: true };
  }
}

// What a start that begins in `phase` follows.
export function beforeOf(phase: Phase): Before {
  switch (phase.kind) {
    case "idle":
    case "paused":
      return SILENT;
    case "loading":
    case "starting":
      return phase.before;
    case "playing":
      return { sound: "playing" };
    case "fading":
      return { sound: "fading", endsAt: phase.endsAt };
  }
}

// When the fade under way ends (ms), or null when none is.
export function fadeEndOf(phase: Phase): number | null {
  const before = beforeOf(phase);
  return before.sound === "fading" ? before.endsAt : null;
}

// Whether the engine may be sounding something a scene change must fade out.
export const mayBeSounding = (phase: Phase) => phase.kind === "starting" || beforeOf(phase).sound !== "silent";

// Whether a scene change to the same track may leave it as it is.
export const isSettled = (phase: Phase) => phase.kind !== "starting" && fadeEndOf(phase) === null;

// Where play resumes: the paused place, else the start.
export const resumeAt = (phase: Phase) => (phase.kind === "paused" ? phase.at : 0);
