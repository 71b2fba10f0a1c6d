// The scene-following player's state and steps: starts, play/pause, FADE OUT,
// next and previous, the meter clock, the end of a track, failed starts and
// scene changes. Its phase (playerPhase.ts) changes only in `enter`. Timers,
// commands and the library come in through ScenePlayerDeps; the React side
// only wires events to it and draws what it publishes.
import type { WindowEventDetails } from "../../events";
import type { NativeCommands } from "../../shell/commands";
import type { RepeatMode, SceneAssignment, TrackData, TrackItem } from "../trackData";
import {
  clockSpan,
  isStaleReport,
  progressPercent,
  reportedPosition,
  resumeOffset,
  resyncedClock,
  shownPosition,
  unbasedClock,
  type PositionClock,
  type StartMark,
} from "./clock";
import { beforeOf, fadeEndOf, IDLE, isSettled, mayBeSounding, resumeAt, shownFlags, type Phase } from "./playerPhase";
import {
  bounded,
  durationSecs,
  endOfTrackStep,
  fadeOutOf,
  fadeSecs,
  nextRepeatMode,
  playErrorStep,
  skipStep,
  songGainDb,
  transitionDelayMs,
  type Draw,
  type EndAction,
} from "./rules";
import {
  assignmentOf,
  isMainScene,
  leftMainScene,
  namesTrack,
  sceneMusicFor,
  type MainResumePoint,
} from "./sceneMusic";
import { readAhead, type ReadAhead } from "./readAhead";

export type PlayArgs = NativeCommands["play_bgm"]["args"];
type Library = Pick<TrackData, "songs" | "playlists" | "sceneAssignments">;

export interface ScenePlayerDeps {
  readDuration(path: string): Promise<unknown>;
  play(args: PlayArgs): Promise<unknown>;
  stop(): Promise<unknown>;
  fadeOutStop(fadeOutSecs: number): Promise<unknown>;
  // A playlist's paths as tracks with their tags.
  loadTracks(paths: string[]): Promise<TrackItem[]>;
  library(): Library;
  updateSceneAssignment(scene: string, assignment: SceneAssignment): Promise<void>;
  sendWindowEvent<K extends "request-scene-change" | "request-stream-stop">(
    name: K,
    detail?: WindowEventDetails[K],
  ): void;
  // ms of a monotonic clock
  now(): number;
  draw: Draw;
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(timer: unknown): void;
  // Runs once the script that delivered the reports is over.
  afterDelivery(run: () => void): void;
}

// What the transport bar and the browser render; replaced on every change.
export interface PlayerView {
  currentTrack: TrackItem | null;
  queue: TrackItem[];
  isPlaying: boolean;
  isFadingOut: boolean;
  repeatMode: RepeatMode;
  shuffle: boolean;
  // seconds; 0 when the tag reader found none
  duration: number;
}

// What one drawing of the transport and the level bars shows.
export interface PlayerFrame {
  percent: number;
  seconds: number;
  left: number;
  right: number;
}

export const INITIAL_VIEW: PlayerView = {
  currentTrack: null,
  queue: [],
  isPlaying: false,
  isFadingOut: false,
  repeatMode: "all",
  shuffle: false,
  duration: 0,
};

const level = (value: unknown) => bounded(value, 0, 100);

// What the reports told of the track started last.
interface Measure {
  clock: PositionClock;
  // seconds into the pass, from the last trusted report
  position: number;
  // when that report came (ms of `now`)
  positionAt: number;
  // Where and when the engine took the play, until a report confirms it.
  startMark: StartMark | null;
  // The end of this pass was acted on.
  endHandled: boolean;
  // The engine repeats the track (the flag of its start).
  repeats: boolean;
}

const freshMeasure = (position: number, now: number): Measure => ({
  clock: unbasedClock(position, now),
  position: 0,
  positionAt: now,
  startMark: null,
  endHandled: false,
  repeats: false,
});

export class ScenePlayer {
  private view = INITIAL_VIEW;
  private readonly listeners = new Set<() => void>();
  private readonly reportListeners = new Set<() => void>();
  private notifying = false;
  private phase: Phase = IDLE;
  // Counts interruptions: a step that awaited something goes on only when none came meanwhile.
  private epoch = 0;
  private scene = "";
  private measure = freshMeasure(0, 0);
  // The newest accepted position of the delivery being read, for the clock.
  private newestPosition: { measure: Measure; p: number } | null = null;
  private levels = { left: 0, right: 0 };
  // Shown while not playing: where the bar stopped, or 0 after a reset.
  private held = { percent: 0, seconds: 0 };
  private readonly resumePoints = new Map<string, MainResumePoint>();
  private automations = { introAutoSwitch: false, outroAutoStop: false };
  // A gain set live in the track editor, in force for that track's every
  // start until the editor lets it go (its record's gain until then is old).
  private liveGain: { id: string; volumeDb: number } | null = null;

  constructor(private readonly deps: ScenePlayerDeps) {}

  getView = () => this.view;

  // The phase, for tests of the transitions.
  getPhase = (): Readonly<Phase> => this.phase;

  subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  };

  // Told after each meter report, whatever it changed: what draws the
  // frames draws when the levels come instead of on a clock of its own.
  onReport = (listener: () => void) => {
    this.reportListeners.add(listener);
    return () => void this.reportListeners.delete(listener);
  };

  // The track editor's gain for `trackId` while it is open; null lets it go.
  holdLiveGain(trackId: string, volumeDb: number | null) {
    if (volumeDb !== null) this.liveGain = { id: trackId, volumeDb };
    else if (this.liveGain?.id === trackId) this.liveGain = null;
  }

  setAutomations(values: Partial<ScenePlayer["automations"]>) {
    this.automations = { ...this.automations, ...values };
  }

  // The current scene's repeat and shuffle, after a scene change or a library change.
  libraryChanged() {
    this.takeSceneModes();
  }

  frame = (now: number): PlayerFrame => {
    if (!this.view.isPlaying) return { ...this.held, left: 0, right: 0 };
    const seconds = shownPosition(this.measure.clock, this.view.duration, now);
    return { seconds, percent: progressPercent(seconds, this.view.duration), ...this.levels };
  };

  // Starts a track; the browser gives its listing as the new queue.
  playTrack(track: TrackItem, queue: TrackItem[] | "keep"): Promise<void> {
    return this.start(track, queue === "keep" ? this.view.queue : queue, undefined, "Failed to play track:");
  }

  async togglePlayPause(): Promise<void> {
    const { currentTrack, isPlaying, isFadingOut } = this.view;
    if (isFadingOut || !currentTrack) return;
    const mine = this.interrupt();
    if (isPlaying) {
      this.held = this.frame(this.deps.now());
      this.enter({ kind: "paused", at: this.measure.position });
      await this.deps.stop().catch((error: unknown) => console.error("Failed to stop bgm:", error));
      return;
    }
    const startSecs = resumeAt(this.phase);
    const record = this.recordOf(currentTrack);
    this.enter({ kind: "starting", before: beforeOf(this.phase) });
    const repeatOne = this.view.repeatMode === "one";
    try {
      await this.deps.play({
        path: currentTrack.path,
        startSecs,
        fadeInSecs: startSecs > 0 ? 0 : fadeSecs(record?.fadeIn),
        volumeDb: this.gainOf(currentTrack),
        repeatOne,
      });
      if (mine !== this.epoch) return;
      this.started(startSecs, repeatOne);
    } catch (error) {
      console.error("Failed to resume playback:", error);
      if (mine !== this.epoch) return;
      this.enter(startSecs > 0 ? { kind: "paused", at: startSecs } : IDLE);
    }
  }

  fadeOutCurrent() {
    const { currentTrack, isPlaying, isFadingOut } = this.view;
    if (!isPlaying || isFadingOut || !currentTrack) return;
    this.interrupt();
    const secs = fadeOutOf(this.recordOf(currentTrack));
    this.sendFadeOut(secs);
    this.fade(this.deps.now() + secs * 1000, transitionDelayMs(secs), () => {
      this.held = this.frame(this.deps.now());
      this.enter(IDLE);
    });
  }

  playNext = () => this.skip("next");
  playPrevious = () => this.skip("previous");

  toggleShuffle() {
    const shuffle = !this.view.shuffle;
    this.update({ shuffle });
    this.storeSceneMode({ isShuffle: shuffle });
  }

  cycleRepeatMode() {
    const repeatMode = nextRepeatMode(this.view.repeatMode);
    this.update({ repeatMode });
    this.storeSceneMode({ repeatMode });
  }

  // One bgm-meter-update report, read as it comes.
  meterReport(payload: unknown) {
    this.readReport(payload);
    for (const listener of this.reportListeners) listener();
  }

  private readReport(payload: unknown) {
    const report = (typeof payload === "object" && payload) || {};
    const { l, r, pos } = report as { l?: unknown; r?: unknown; pos?: unknown };
    this.levels = { left: level(l), right: level(r) };
    // Until the engine answers, a report may measure the track before at the new track's length.
    if (this.phase.kind === "starting") return;
    const now = this.deps.now();
    const measure = this.measure;
    const p = reportedPosition(measure.clock, pos, this.view.duration, now, measure.repeats);
    if (p === null) return;
    if (isStaleReport(measure.startMark, p, this.view.duration, now)) return;
    measure.startMark = null;
    this.resyncAfterDelivery(measure, p);
    measure.position = p;
    measure.positionAt = now;
    const { isPlaying, currentTrack, duration } = this.view;
    if (!isPlaying) return;
    const point = this.resumePoints.get(this.scene);
    if (point && currentTrack && this.scene.startsWith("main_")) {
      this.resumePoints.set(this.scene, { ...point, position: p, duration: clockSpan(duration), timestamp: now });
    }
    this.endOfTrack(p);
  }

  // The reports of one delivery came over the whole period before it, oldest
  // first, yet all arrive now: the clock is set from the newest alone, or the
  // older ones would set it back by up to a period.
  private resyncAfterDelivery(measure: Measure, p: number) {
    const queued = this.newestPosition !== null;
    this.newestPosition = { measure, p };
    if (queued) return;
    this.deps.afterDelivery(() => {
      const newest = this.newestPosition;
      this.newestPosition = null;
      if (newest && newest.measure === this.measure)
        newest.measure.clock = resyncedClock(newest.measure.clock, newest.p, this.deps.now());
    });
  }

  // One bgm-play-error report; the path is not compared with the current track.
  playError(payload: unknown) {
    console.error("BGM playback failed, falling back to next song:", payload);
    const { queue, currentTrack, shuffle, repeatMode } = this.view;
    const index = playErrorStep(
      {
        queueLength: queue.length,
        currentIndex: this.currentIndex(),
        shuffle,
        repeat: repeatMode,
        hasTrack: Boolean(currentTrack),
      },
      this.deps.draw,
    );
    const next = index === null ? undefined : queue[index];
    if (next && next.id !== currentTrack?.id) void this.playTrack(next, "keep");
    else this.stopped();
  }

  async sceneChanged(scene: string): Promise<void> {
    // Whatever awaits gives way to the newest scene change.
    const mine = this.interrupt();
    const previous = this.scene;
    this.scene = scene;
    this.takeSceneModes();
    const library = this.deps.library();
    const { currentTrack, isPlaying, duration } = this.view;
    if (isPlaying && currentTrack && !isMainScene(scene)) {
      const main = leftMainScene(scene, previous);
      if (namesTrack(assignmentOf(main, library), currentTrack, library)) {
        // The position as of its report, which may have come up to a delivery period ago.
        this.resumePoints.set(main, {
          song: currentTrack,
          position: this.measure.position,
          duration: clockSpan(duration),
          timestamp: this.measure.positionAt,
        });
      }
    }
    const { music, mainScene, resumed } = sceneMusicFor(scene, library, this.resumePoints);
    if (mainScene && !resumed) this.resumePoints.delete(mainScene);
    let track: TrackItem | undefined;
    let queue: TrackItem[] = [];
    if (music.kind === "song") {
      track = music.track;
      queue = [track];
    } else if (music.kind === "playlist") {
      try {
        queue = await this.deps.loadTracks(music.paths);
      } catch (error) {
        console.error("Failed to load playlist:", error);
      }
      // A newer scene change or a start by hand came while the playlist loaded: it wins.
      if (mine !== this.epoch) return;
      track = music.from?.song ?? queue[0];
      if (music.from) queue = queue.length ? queue : [music.from.song];
    }
    const from = music.kind === "none" ? undefined : music.from;
    this.transitionTo(track ? { track, queue, from } : null);
  }

  private transitionTo(next: { track: TrackItem; queue: TrackItem[]; from?: MainResumePoint } | null) {
    const { currentTrack } = this.view;
    const phase = this.phase;
    // A fade under way is waited out, not doubled; a start under way may already sound.
    const fadeEndsAt = fadeEndOf(phase);
    const sounding = mayBeSounding(phase) && currentTrack;
    this.interrupt();
    if (!next) {
      if (!sounding) {
        if (phase.kind === "loading") this.enter(IDLE);
        return;
      }
      const silence = this.silenceForScene(fadeEndsAt, currentTrack);
      this.fade(silence.endsAt, silence.waitMs, () => {
        this.held = { percent: 0, seconds: 0 };
        this.enter(IDLE);
        this.update({ currentTrack: null, queue: [] });
      });
      return;
    }
    // The same track plays on; one that is fading out or starting is started again.
    if (sounding && isSettled(phase) && next.track.id === currentTrack.id) return;
    const begin = (length?: ReadAhead<unknown>) =>
      void this.start(next.track, next.queue, next.from, "Failed to play track via scene change:", length);
    if (!sounding) {
      begin();
      return;
    }
    const silence = this.silenceForScene(fadeEndsAt, currentTrack);
    // The next track's length is read while the one before goes quiet.
    const length = readAhead(this.deps.readDuration(next.track.path));
    this.fade(silence.endsAt, silence.waitMs, () => begin(length));
  }

  // Fades the sounding track over its record's fade-out (a stop at once
  // without one), or keeps the fade already running until `fadeEndsAt`;
  // answers when that fade ends and how long the step after it waits.
  private silenceForScene(fadeEndsAt: number | null, track: TrackItem): { endsAt: number; waitMs: number } {
    const now = this.deps.now();
    if (fadeEndsAt !== null) return { endsAt: fadeEndsAt, waitMs: Math.max(0, fadeEndsAt - now) };
    const secs = fadeSecs(this.recordOf(track)?.fadeOut);
    if (secs > 0) this.sendFadeOut(secs);
    else this.deps.stop().catch((error: unknown) => console.error("Failed to stop bgm:", error));
    return { endsAt: now + secs * 1000, waitMs: transitionDelayMs(secs) };
  }

  // The start step: every way of starting a track ends here; `from` resumes
  // a main scene's track where it would be when the play is sent; `length`
  // is the track's length read ahead, whose answer, once come, sends the
  // play in this same turn.
  private async start(
    track: TrackItem,
    queue: TrackItem[],
    from: MainResumePoint | undefined,
    failure: string,
    length?: ReadAhead<unknown>,
  ): Promise<void> {
    const mine = this.interrupt();
    this.enter({ kind: "loading", before: beforeOf(this.phase) });
    const startAt = () => (from ? resumeOffset(from, this.deps.now()) : 0);
    this.measure = freshMeasure(startAt(), this.deps.now());
    this.held = { percent: 0, seconds: 0 };
    this.update({ currentTrack: track, queue, duration: 0 });
    try {
      const metadata = length?.answer
        ? length.answer.value
        : await (length?.promise ?? this.deps.readDuration(track.path));
      if (mine !== this.epoch) return;
      this.enter({ kind: "starting", before: beforeOf(this.phase) });
      const duration = durationSecs((metadata as { duration_secs?: unknown } | null)?.duration_secs);
      this.update({ duration });
      const record = this.recordOf(track);
      const startSecs = startAt();
      const repeatOne = this.view.repeatMode === "one";
      await this.deps.play({
        path: track.path,
        startSecs,
        fadeInSecs: fadeSecs(record?.fadeIn),
        volumeDb: this.gainOf(track),
        repeatOne,
      });
      if (mine !== this.epoch) return;
      this.started(startSecs, repeatOne);
    } catch (error) {
      console.error(failure, error);
      if (mine !== this.epoch) return;
      // Not left FADING OUT: that would hold the play button off with nothing sounding.
      this.enter(IDLE);
    }
  }

  // The engine took a play from `startSecs`, repeating the track or not.
  private started(startSecs: number, repeats: boolean) {
    const now = this.deps.now();
    this.measure.clock = unbasedClock(startSecs, now);
    this.measure.startMark = { position: startSecs, at: now };
    this.measure.repeats = repeats;
    this.enter({ kind: "playing" });
  }

  private skip(direction: "next" | "previous") {
    const { currentTrack, queue, shuffle } = this.view;
    if (!currentTrack || queue.length === 0) return;
    const step = skipStep(
      direction,
      { queueLength: queue.length, currentIndex: this.currentIndex(), shuffle, position: this.measure.position },
      this.deps.draw,
    );
    if (step === "restart") void this.playTrack(currentTrack, "keep");
    else if (step !== null && queue[step]) void this.playTrack(queue[step], "keep");
  }

  private endOfTrack(p: number) {
    const { queue, currentTrack, shuffle, repeatMode, duration } = this.view;
    const { endHandled, action } = endOfTrackStep(
      {
        position: p,
        duration,
        endHandled: this.measure.endHandled,
        repeat: repeatMode,
        shuffle,
        queueLength: queue.length,
        currentIndex: this.currentIndex(),
        hasTrack: Boolean(currentTrack),
        scene: this.scene,
        ...this.automations,
      },
      this.deps.draw,
    );
    this.measure.endHandled = endHandled;
    this.act(action);
  }

  private act(action: EndAction) {
    if (action.kind === "none") return;
    if (action.kind === "play") {
      const next = this.view.queue[action.index];
      if (next) void this.playTrack(next, "keep");
      return;
    }
    if (action.kind === "stop") {
      this.stopped();
      return;
    }
    // A fade under way ends on its own and runs the step after it.
    if (this.phase.kind !== "fading") {
      this.held = { percent: 0, seconds: 0 };
      this.enter(IDLE);
    }
    if (action.request === "main-scene") this.deps.sendWindowEvent("request-scene-change", "main");
    // A stop, never a toggle: a stream that is not live must not be started by the end of a song.
    if (action.request === "stream-stop") this.deps.sendWindowEvent("request-stream-stop");
  }

  private stopped() {
    if (!this.view.isPlaying || this.phase.kind === "fading") return;
    this.held = this.frame(this.deps.now());
    this.enter(IDLE);
  }

  private takeSceneModes() {
    const assignment = this.sceneAssignment();
    if (!assignment) return;
    this.update({ repeatMode: assignment.repeatMode ?? "all", shuffle: assignment.isShuffle ?? false });
  }

  private storeSceneMode(change: Partial<SceneAssignment>) {
    const assignment = this.sceneAssignment();
    if (!assignment) return;
    this.deps
      .updateSceneAssignment(this.scene, { ...assignment, ...change })
      .catch((error: unknown) => console.error("Failed to update scene assignment:", error));
  }

  private sceneAssignment(): SceneAssignment | undefined {
    return this.scene ? assignmentOf(this.scene, this.deps.library()) : undefined;
  }

  private recordOf(track: TrackItem) {
    const { songs } = this.deps.library();
    return Object.hasOwn(songs, track.id) ? songs[track.id] : undefined;
  }

  private gainOf(track: TrackItem) {
    if (this.liveGain?.id === track.id) return songGainDb(this.liveGain.volumeDb);
    return songGainDb(this.recordOf(track)?.volumeAdjust);
  }

  private currentIndex() {
    const id = this.view.currentTrack?.id;
    return id === undefined ? -1 : this.view.queue.findIndex((track) => track.id === id);
  }

  private sendFadeOut(secs: number) {
    this.deps.fadeOutStop(secs).catch((error: unknown) => console.error("Failed to fade out bgm:", error));
  }

  // A fade that ends at `endsAt`; `then` runs after `waitMs` unless the phase changed first.
  private fade(endsAt: number, waitMs: number, then: () => void) {
    const phase: Phase = { kind: "fading", endsAt, timer: undefined };
    this.enter(phase);
    phase.timer = this.deps.setTimeout(() => {
      if (this.phase === phase) then();
    }, waitMs);
  }

  // Whatever awaits gives way; answers the new epoch.
  private interrupt(): number {
    return ++this.epoch;
  }

  // The one place the phase changes: a fade left has its pending step cancelled.
  private enter(next: Phase) {
    if (this.phase.kind === "fading" && this.phase !== next) this.deps.clearTimeout(this.phase.timer);
    this.phase = next;
    this.update(shownFlags(next));
  }

  private update(patch: Partial<PlayerView>) {
    const next = { ...this.view, ...patch };
    const changed = (Object.keys(patch) as (keyof PlayerView)[]).some((key) => next[key] !== this.view[key]);
    if (!changed) return;
    this.view = next;
    if (this.notifying) return;
    // Told in a task of their own: a command sent in this turn leaves the
    // page before the render of what changed, not after it.
    this.notifying = true;
    this.deps.setTimeout(() => {
      this.notifying = false;
      for (const listener of this.listeners) listener();
    }, 0);
  }
}
