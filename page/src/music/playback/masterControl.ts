// The master section's level and mute: the only sender of the engine's master
// volume and mute, announcing its own changes to the mixer's music strip and
// applying the strip's without announcing them back.
import type { WindowEventDetails } from "../../events";
import type { VolumePresets } from "../trackData";

export const START_LEVEL = 40;
export const MASTER_FADE_MS = 1000;
export const MASTER_FADE_STEP_MS = 50;

export type PresetName = keyof VolumePresets;

export interface MasterDeps {
  setVolume(volumePercent: number): Promise<unknown>;
  setMute(isMuted: boolean): Promise<unknown>;
  sendWindowEvent<K extends "bgm-volume-change" | "bgm-mute-change">(name: K, detail: WindowEventDetails[K]): void;
  presets(): VolumePresets;
  setInterval(run: () => void, ms: number): unknown;
  clearInterval(timer: unknown): void;
  // Milliseconds of a clock that only moves forward.
  now(): number;
}

export interface MasterView {
  level: number;
  muted: boolean;
}

// A preset as a level: its fraction in percent, kept within 0..100.
export const presetLevel = (presets: VolumePresets, name: PresetName) => clampLevel(presets[name] * 100) ?? 0;

// A level within 0..100; null for anything that is not a finite number.
export function clampLevel(value: unknown): number | null {
  if (typeof value !== "number" || !Number.isFinite(value)) return null;
  return Math.max(0, Math.min(100, value));
}

// The level of a pointer at `y` on a fader whose area starts at `top` and is `height` tall.
export const faderLevel = (y: number, top: number, height: number) =>
  height > 0 ? (clampLevel(100 - ((y - top) / height) * 100) ?? 0) : 0;

export class MasterControl {
  private view: MasterView = { level: START_LEVEL, muted: false };
  private readonly listeners = new Set<() => void>();
  private levelBeforeFade: number | null = null;
  private fade: unknown;

  constructor(private readonly deps: MasterDeps) {}

  getView = () => this.view;

  subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  };

  // Tells the engine the start level, without announcing it.
  start() {
    this.send("volume", this.view.level);
  }

  stop() {
    this.stopFade();
  }

  // A level chosen here (fader, preset): a running fade gives way to it.
  setLevel(value: number) {
    this.stopFade();
    this.applyVolume(value, true);
  }

  applyPreset(name: PresetName) {
    this.setLevel(presetLevel(this.deps.presets(), name));
  }

  toggleMute() {
    this.applyMute(!this.view.muted, true);
  }

  // A change announced by the mixer's strip: applied, not announced.
  received<K extends "bgm-volume-change" | "bgm-mute-change">(name: K, detail: WindowEventDetails[K] | undefined) {
    if (detail?.source !== "mixer") return;
    if (name === "bgm-volume-change") {
      const { volume } = detail as WindowEventDetails["bgm-volume-change"];
      if (clampLevel(volume) === null) return;
      this.stopFade();
      this.applyVolume(volume, false);
    } else {
      const { isMuted } = detail as WindowEventDetails["bgm-mute-change"];
      if (typeof isMuted === "boolean") this.applyMute(isMuted, false);
    }
  }

  // FADE: down to silence in one second, or back up to the level it left
  // (the normal preset when none is remembered). A press during a fade
  // starts over from the level reached.
  toggleFade() {
    this.stopFade();
    if (this.view.muted) this.applyMute(false, true);
    if (this.view.level === 0) {
      const target = this.levelBeforeFade ?? presetLevel(this.deps.presets(), "normal");
      this.levelBeforeFade = null;
      if (target <= 0) return;
      this.runFade(0, target);
      return;
    }
    this.levelBeforeFade = this.view.level;
    this.runFade(this.view.level, 0);
  }

  // A step every 50 ms to the level the clock has reached, so a late timer
  // (a busy machine) takes fewer steps but still ends the fade on time.
  private runFade(from: number, to: number) {
    const startedAt = this.deps.now();
    this.fade = this.deps.setInterval(() => {
      const done = Math.min(1, (this.deps.now() - startedAt) / MASTER_FADE_MS);
      if (done >= 1) this.stopFade();
      this.applyVolume(done >= 1 ? to : from + (to - from) * done, true);
    }, MASTER_FADE_STEP_MS);
  }

  private stopFade() {
    if (this.fade !== undefined) this.deps.clearInterval(this.fade);
    this.fade = undefined;
  }

  private applyVolume(value: number, announce: boolean) {
    const level = clampLevel(value);
    if (level === null) return;
    this.update({ level });
    this.send("volume", level);
    if (announce) this.deps.sendWindowEvent("bgm-volume-change", { volume: level, source: "player" });
  }

  private applyMute(muted: boolean, announce: boolean) {
    this.update({ muted });
    this.send("mute", muted);
    if (announce) this.deps.sendWindowEvent("bgm-mute-change", { isMuted: muted, source: "player" });
  }

  private send(what: "volume" | "mute", value: number | boolean) {
    const sent = what === "volume" ? this.deps.setVolume(value as number) : this.deps.setMute(value as boolean);
    sent.catch((error: unknown) =>
      console.error(what === "volume" ? "Failed to set master volume:" : "Failed to set master mute:", error),
    );
  }

  private update(patch: Partial<MasterView>) {
    this.view = { ...this.view, ...patch };
    for (const listener of this.listeners) listener();
  }
}
