// The mixer's decisions: the strips, the presets of the current scene, what
// goes to OBS and to the music player, and what is painted. It runs on the
// page's script thread; faders and meters are painted through the painter,
// never through a React render.
import type { sendWindowEvent, WindowEventDetails } from "../events";
import { sameNames } from "../obs/audioInputs";
import type { MeterInput } from "../obs/messages";
import type { ObsOperations } from "../obs/operations";
import type { MixerPresets } from "../settings/keys";
import { autoAssignInputs, pushableStrips } from "./assignment";
import { bgmStripLevels, meterThrottle, obsMeterLevels, type BarLevels } from "./meters";
import {
  loadMixerPresets,
  presetKey,
  storeMixerPresets,
  withoutPreset,
  withSavedPreset,
  withToggledEntry,
  type PresetStoreDeps,
} from "./presets";
import {
  BGM_STRIP,
  clampPercent,
  INITIAL_STRIPS,
  isObsStrip,
  mulFromVolume,
  presetValues,
  volumeFromMul,
  type MixerStrip,
  type StripId,
} from "./strips";

export const NOTICE_MS = 2000;

// Writes fader and meter values straight onto the strips' elements.
export interface StripPainter {
  paintFader(id: StripId, value: number, disabled: boolean): void;
  paintMeter(id: StripId, levels: BarLevels): void;
}

export interface MixerState {
  strips: readonly MixerStrip[];
  presets: MixerPresets;
  // The current scene in lower case; "" until the first scene change.
  presetSceneId: string;
}

export interface MixerDeps extends PresetStoreDeps {
  sendWindowEvent: typeof sendWindowEvent;
  // The OBS operations of the latest render (they do nothing while disconnected).
  obs: () => Pick<ObsOperations, "setAudioVolume" | "setAudioMute">;
  painter: StripPainter;
  now: () => number;
  notify: (text: string) => void;
  onChange: (state: MixerState) => void;
}

export class MixerController {
  private state: MixerState = { strips: INITIAL_STRIPS, presets: {}, presetSceneId: "" };
  // The value last painted on each fader; the meters scale by it.
  private readonly liveVolumes = new Map<StripId, number>();
  private readonly heldFaders = new Set<StripId>();
  private readonly obsMeterDue: () => boolean;
  // The link's inputs, connection and scene of the last assignment.
  private assignedFor: { inputs: readonly string[]; isConnected: boolean; sceneId: string } | undefined;

  constructor(private readonly deps: MixerDeps) {
    this.obsMeterDue = meterThrottle(deps.now);
    for (const strip of INITIAL_STRIPS) this.liveVolumes.set(strip.id, strip.volume);
  }

  get current(): MixerState {
    return this.state;
  }

  async load(): Promise<void> {
    try {
      const presets = await loadMixerPresets(this.deps);
      this.publish({ presets });
    } catch (error) {
      console.error("Failed to load mixer presets", error);
    }
  }

  // The state takes the presets at once; the tiles show them from the store.
  async saveMixerPresets(presets: MixerPresets): Promise<void> {
    this.publish({ presets });
    try {
      await storeMixerPresets(this.deps, presets);
    } catch (error) {
      console.error("Failed to save mixer presets", error);
    }
  }

  // On connecting, on new inputs and on each scene change the strips are
  // assigned again and pushed. OBS's new program scene alone is no cue: the
  // scene change it brings pushes the preset, and OBS, which runs requests
  // side by side, might apply an earlier push of the old levels after it.
  followObs(audioInputs: readonly string[], isConnected: boolean): void {
    const last = this.assignedFor;
    const sceneId = this.state.presetSceneId;
    if (last?.isConnected === isConnected && last.sceneId === sceneId && sameNames(last.inputs, audioInputs)) return;
    this.assignedFor = { inputs: audioInputs, isConnected, sceneId };
    this.autoAssignInputs(audioInputs);
  }

  autoAssignInputs(audioInputs: readonly string[]): void {
    const strips = autoAssignInputs(this.state.strips, audioInputs, this.scenePreset());
    if (!strips) return;
    this.commit(strips);
    for (const strip of pushableStrips(strips)) this.pushToObs(strip.source, strip.volume, strip.isMuted);
  }

  applyScenePreset(scene: string): void {
    const presetSceneId = presetKey(scene);
    const preset = this.state.presets[presetSceneId];
    this.publish({ presetSceneId });
    if (!preset) return;
    const strips = this.state.strips.map((strip) => {
      const entry = preset[strip.id];
      if (entry?.enabled !== true) return strip;
      const values = presetValues(strip, entry);
      this.paint(strip, values.volume);
      if (strip.id === BGM_STRIP) {
        this.deps.sendWindowEvent("bgm-volume-change", { volume: values.volume, source: "mixer" });
        this.deps.sendWindowEvent("bgm-mute-change", { isMuted: values.isMuted, source: "mixer" });
      } else if (pushableStrips([strip]).length > 0) {
        this.pushToObs(strip.source, values.volume, values.isMuted);
      }
      return { ...strip, ...values };
    });
    this.commit(strips);
  }

  onObsVolumeChanged({ inputName, inputVolumeMul }: WindowEventDetails["obs-volume-changed"]): void {
    const strip = this.obsStripOf(inputName);
    if (!strip || this.heldFaders.has(strip.id) || typeof inputVolumeMul !== "number") return;
    this.update(strip.id, { volume: volumeFromMul(inputVolumeMul) });
  }

  onObsMuteChanged({ inputName, inputMuted }: WindowEventDetails["obs-mute-changed"]): void {
    const strip = this.obsStripOf(inputName);
    if (!strip || typeof inputMuted !== "boolean") return;
    this.update(strip.id, { isMuted: inputMuted });
  }

  // Only the player's own announcements; the mixer's come back here too.
  onBgmVolumeChange({ volume, source }: WindowEventDetails["bgm-volume-change"]): void {
    if (source !== "player" || !Number.isFinite(volume)) return;
    this.update(BGM_STRIP, { volume: clampPercent(volume) });
  }

  onBgmMuteChange({ isMuted, source }: WindowEventDetails["bgm-mute-change"]): void {
    if (source !== "player" || typeof isMuted !== "boolean") return;
    this.update(BGM_STRIP, { isMuted });
  }

  faderDown(id: StripId, value: number): void {
    this.heldFaders.add(id);
    this.faderMove(id, value);
  }

  // OBS hears of a drag only at its end; the music follows every move.
  faderMove(id: StripId, value: number): void {
    const strip = this.strip(id);
    if (!this.heldFaders.has(id) || !strip) return;
    this.paint(strip, value);
    if (id === BGM_STRIP) this.deps.sendWindowEvent("bgm-volume-change", { volume: value, source: "mixer" });
  }

  // The music already heard the drag's last move: a release there only keeps the level.
  faderUp(id: StripId, value: number): void {
    if (!this.heldFaders.delete(id)) return;
    if (id === BGM_STRIP && this.liveVolumes.get(id) === value) this.update(id, { volume: value });
    else this.setStripVolume(id, value);
  }

  // Also the level buttons.
  setStripVolume(id: StripId, volume: number): void {
    const strip = this.strip(id);
    if (!strip) return;
    this.paint(strip, volume);
    this.update(id, { volume });
    if (id === BGM_STRIP) this.deps.sendWindowEvent("bgm-volume-change", { volume, source: "mixer" });
    else if (strip.source !== "") void this.deps.obs().setAudioVolume(strip.source, mulFromVolume(volume));
  }

  toggleStripMute(id: StripId): void {
    const strip = this.strip(id);
    if (!strip || strip.source === "") return;
    const isMuted = !strip.isMuted;
    this.update(id, { isMuted });
    if (id === BGM_STRIP) this.deps.sendWindowEvent("bgm-mute-change", { isMuted, source: "mixer" });
    else void this.deps.obs().setAudioMute(strip.source, isMuted);
  }

  // OBS hears of the choice at the next assignment or preset.
  setStripSource(id: StripId, source: string): void {
    const strip = this.strip(id);
    if (!strip || strip.type !== "assign" || strip.isLocked) return;
    this.update(id, { source, isDisabled: source === "" });
  }

  toggleStripLock(id: StripId): void {
    const strip = this.strip(id);
    if (!strip || strip.type !== "assign") return;
    this.update(id, { isLocked: !strip.isLocked });
  }

  toggleStripPreset(id: StripId): void {
    const strip = this.strip(id);
    if (!strip) return;
    void this.saveMixerPresets(withToggledEntry(this.state.presets, this.state.presetSceneId, strip));
  }

  async savePreset(scene: string): Promise<void> {
    const key = presetKey(scene);
    await this.saveMixerPresets(withSavedPreset(this.state.presets, key, this.state.strips));
    this.deps.notify(`MIXER PRESET SAVED (${key.toUpperCase()})`);
  }

  async clearPreset(scene: string): Promise<void> {
    const key = presetKey(scene);
    await this.saveMixerPresets(withoutPreset(this.state.presets, key));
    this.deps.notify(`PRESET CLEARED (${key.toUpperCase()})`);
  }

  onObsMeters(inputs: readonly MeterInput[]): void {
    if (!Array.isArray(inputs) || !this.obsMeterDue()) return;
    for (const [id, levels] of obsMeterLevels(this.state.strips, inputs, (stripId) => this.liveVolume(stripId)))
      this.deps.painter.paintMeter(id, levels);
  }

  onBgmMeter(l: number, r: number): void {
    const strip = this.strip(BGM_STRIP);
    if (strip) this.deps.painter.paintMeter(BGM_STRIP, bgmStripLevels(strip, l, r, this.liveVolume(BGM_STRIP)));
  }

  private scenePreset() {
    return this.state.presets[this.state.presetSceneId];
  }

  private strip(id: StripId): MixerStrip | undefined {
    return this.state.strips.find((strip) => strip.id === id);
  }

  private obsStripOf(inputName: unknown): MixerStrip | undefined {
    const strip = this.state.strips.find((candidate) => candidate.source === inputName);
    return strip && isObsStrip(strip) ? strip : undefined;
  }

  private liveVolume(id: StripId): number {
    return this.liveVolumes.get(id) ?? this.strip(id)?.volume ?? 0;
  }

  private paint(strip: MixerStrip, value: number): void {
    this.liveVolumes.set(strip.id, value);
    this.deps.painter.paintFader(strip.id, value, strip.isDisabled);
  }

  private pushToObs(source: string, volume: number, isMuted: boolean): void {
    const obs = this.deps.obs();
    void obs.setAudioVolume(source, mulFromVolume(volume));
    void obs.setAudioMute(source, isMuted);
  }

  private update(id: StripId, patch: Partial<MixerStrip>): void {
    this.commit(this.state.strips.map((strip) => (strip.id === id ? { ...strip, ...patch } : strip)));
  }

  // A held fader stays where the pointer has it.
  private commit(strips: MixerStrip[]): void {
    for (const strip of strips) if (!this.heldFaders.has(strip.id)) this.paint(strip, strip.volume);
    this.publish({ strips });
  }

  private publish(patch: Partial<MixerState>): void {
    this.state = { ...this.state, ...patch };
    this.deps.onChange(this.state);
  }
}
