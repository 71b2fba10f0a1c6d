// Fakes for the player's tests: an engine that records its commands, a
// library to change, and a clock and timers driven by Vitest's fake timers.
import { vi } from "vitest";
import { songIdOf, trackNameOf } from "../browserRules";
import { DEFAULT_TRACK_DATA, type SongRecord, type TrackData, type TrackItem } from "../trackData";
import { MasterControl } from "./masterControl";
import { ScenePlayer, type ScenePlayerDeps } from "./scenePlayer";

export type Sent = [string, unknown?];

export const trackAt = (path: string): TrackItem => {
  const id = songIdOf(path);
  return { id, name: trackNameOf(id), path };
};

// A song record with its path, for the library's `songs`.
export const songAt = (path: string, fields: Partial<SongRecord> = {}) => ({ [songIdOf(path)]: { path, ...fields } });

export interface FakeEngineOptions {
  // seconds by path; a path not named has 180
  durations?: Record<string, unknown>;
  // paths whose play_bgm is rejected
  failing?: string[];
}

// A player over fake commands; `sent` lists every command in order and
// `events` every window event. Use with vi.useFakeTimers().
export function fakePlayer(library: Partial<TrackData> = {}, options: FakeEngineOptions = {}) {
  const sent: Sent[] = [];
  const events: Sent[] = [];
  const data = { current: { ...DEFAULT_TRACK_DATA, ...library } as TrackData };
  const draws: number[] = [];
  const loads: string[][] = [];
  // While set, tag reads and playlist loads (`promise`) or play_bgm (`play`) wait for them.
  const hold: { promise?: Promise<void>; play?: Promise<void> } = {};
  // While `batched`, the reports sent make one delivery until `endDelivery()`;
  // otherwise each report is a delivery of its own.
  const delivery = { batched: false, after: [] as (() => void)[] };
  const endDelivery = () => delivery.after.splice(0).forEach((run) => run());
  const deps: ScenePlayerDeps = {
    async readDuration(path) {
      sent.push(["read_audio_metadata", path]);
      await hold.promise;
      const secs = options.durations && path in options.durations ? options.durations[path] : 180;
      return { title: null, artist: null, duration_secs: secs };
    },
    async play(args) {
      sent.push(["play_bgm", args]);
      await hold.play;
      if (options.failing?.includes(args.path)) throw new Error("engine refused");
      return null;
    },
    async stop() {
      sent.push(["stop_bgm"]);
      return null;
    },
    async fadeOutStop(secs) {
      sent.push(["fade_out_stop", secs]);
      return null;
    },
    async loadTracks(paths) {
      loads.push(paths);
      await hold.promise;
      return paths.map(trackAt);
    },
    library: () => data.current,
    async updateSceneAssignment(scene, assignment) {
      data.current = { ...data.current, sceneAssignments: { ...data.current.sceneAssignments, [scene]: assignment } };
      sent.push(["updateSceneAssignment", { scene, assignment }]);
    },
    sendWindowEvent: (name, detail) => void events.push(detail === undefined ? [name] : [name, detail]),
    now: () => Date.now(),
    draw: (count) => {
      const index = draws.shift() ?? 0;
      return Math.min(index, count - 1);
    },
    setTimeout: (run, ms) => setTimeout(run, ms),
    clearTimeout: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
    afterDelivery: (run) => (delivery.batched ? delivery.after.push(run) : run()),
  };
  const player = new ScenePlayer(deps);
  const commands = (name: string) => sent.filter(([cmd]) => cmd === name).map(([, args]) => args);
  return { player, sent, events, data, draws, loads, hold, commands, delivery, endDelivery };
}

// Lets awaited fakes finish.
export const settle = () => vi.advanceTimersByTimeAsync(0);

// A master section over fake commands; `sent` lists the engine's commands, `events` the announcements.
export function fakeMaster(presets = DEFAULT_TRACK_DATA.volumePresets) {
  const sent: Sent[] = [];
  const events: Sent[] = [];
  const master = new MasterControl({
    setVolume: async (v) => void sent.push(["set_master_volume", v]),
    setMute: async (m) => void sent.push(["set_master_mute", m]),
    sendWindowEvent: (name, detail) => void events.push([name, detail]),
    presets: () => presets,
    setInterval: (run, ms) => setInterval(run, ms),
    clearInterval: (timer) => clearInterval(timer as ReturnType<typeof setInterval>),
    now: () => Date.now(),
  });
  return { master, sent, events };
}
