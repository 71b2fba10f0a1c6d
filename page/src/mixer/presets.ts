// The per-scene presets: how they are read, saved, and changed by the preset
// menu, the scene settings dialog and the strips' preset buttons. Each change
// makes a new presets object; the mixer saves it whole.
import { migrateLegacyScenes } from "../scenes";
import type { MixerPresetEntry, MixerPresets } from "../settings/keys";
import type { SettingsStore } from "../settings/settingsStore";
import type { MixerStrip } from "./strips";

export interface PresetStoreDeps {
  // The loaded settings store.
  settings: () => Promise<Pick<SettingsStore, "get" | "set">>;
}

// Scene ids are keys in lower case.
export const presetKey = (scene: string): string => scene.toLowerCase();

// The stored presets with the older scene keys moved as the main window moves
// them, so that the mixer never writes those keys back.
export async function loadMixerPresets(deps: PresetStoreDeps): Promise<MixerPresets> {
  const stored = (await deps.settings()).get("mixerPresets");
  return migrateLegacyScenes({}, stored).presets;
}

// Stores the presets; the scene tiles read them from the store.
export async function storeMixerPresets(deps: PresetStoreDeps, presets: MixerPresets): Promise<void> {
  await (await deps.settings()).set("mixerPresets", presets);
}

// Every strip's current level and mute under `scene`; each entry keeps the
// enabled flag it had (a new one is enabled).
export function withSavedPreset(presets: MixerPresets, scene: string, strips: readonly MixerStrip[]): MixerPresets {
  const old = presets[scene] ?? {};
  const entries: Record<string, MixerPresetEntry> = {};
  for (const strip of strips) {
    entries[strip.id] = { volume: strip.volume, isMuted: strip.isMuted, enabled: old[strip.id]?.enabled ?? true };
  }
  return { ...presets, [scene]: entries };
}

export function withoutPreset(presets: MixerPresets, scene: string): MixerPresets {
  const next = { ...presets };
  delete next[scene];
  return next;
}

// The strip's preset button: flips its entry, or adds an enabled one with the
// strip's current values.
export function withToggledEntry(presets: MixerPresets, scene: string, strip: MixerStrip): MixerPresets {
  const entries = { ...(presets[scene] ?? {}) };
  const old = entries[strip.id];
  entries[strip.id] = old
    ? { ...old, enabled: !old.enabled }
    : { volume: strip.volume ?? 0, isMuted: strip.isMuted, enabled: true };
  return { ...presets, [scene]: entries };
}

export function isEntryEnabled(presets: MixerPresets, scene: string, stripId: string): boolean {
  return presets[scene]?.[stripId]?.enabled === true;
}
