// The mixer's six strips: what each one is, where it starts, and the units
// shared by the faders, the presets and OBS.
import type { MixerPresetEntry } from "../settings/keys";

export const STRIP_IDS = ["mic", "slot1", "slot2", "slot3", "slot4", "bgm"] as const;
export type StripId = (typeof STRIP_IDS)[number];
export const SLOT_IDS: StripId[] = ["slot1", "slot2", "slot3", "slot4"];

export interface MixerStrip {
  id: StripId;
  name: string;
  // "fixed": the system chooses the source; "assign": the user does.
  type: "fixed" | "assign";
  isMuted: boolean;
  // Fader position in percent, fractions allowed.
  volume: number;
  // The OBS input name; "" for none; BGM_SOURCE for the music strip.
  source: string;
  isDisabled: boolean;
  // A locked slot keeps its source through the automatic assignment.
  isLocked: boolean;
}

export const BGM_STRIP: StripId = "bgm";
export const BGM_SOURCE = "INTERNAL_BGM";

const strip = (id: StripId, name: string, volume: number, extra: Partial<MixerStrip> = {}): MixerStrip => ({
  id,
  name,
  type: "assign",
  isMuted: false,
  volume,
  source: "",
  isDisabled: true,
  isLocked: false,
  ...extra,
});

export const INITIAL_STRIPS: readonly MixerStrip[] = [
  strip("mic", "MIC", 80, { type: "fixed", isLocked: true }),
  strip("slot1", "SLOT 1", 70),
  strip("slot2", "SLOT 2", 90),
  strip("slot3", "SLOT 3", 0),
  strip("slot4", "SLOT 4", 0),
  strip("bgm", "BGM", 60, { type: "fixed", source: BGM_SOURCE, isDisabled: false, isLocked: true }),
];

export const STRIP_LEVEL_PRESETS = [
  ["L", 60],
  ["N", 40],
  ["Q", 20],
] as const;

// An input whose name holds one of these is taken for the microphone.
export const MIC_NAME_PATTERN = /マイク|mic|microphone/i;

export const isObsStrip = (strip: MixerStrip): boolean => strip.id !== BGM_STRIP;

export const clampPercent = (value: number): number => Math.min(100, Math.max(0, value));

// OBS speaks linear multipliers; a strip's 100 % is the multiplier 1.
export const volumeFromMul = (mul: number): number => clampPercent(mul * 100);
export const mulFromVolume = (volume: number): number => clampPercent(volume) / 100;

// What a stored preset entry sets on its strip; a stored value of the wrong
// type leaves the strip's own.
export function presetValues(
  strip: MixerStrip,
  entry: Partial<MixerPresetEntry> | undefined,
): { volume: number; isMuted: boolean } {
  if (entry?.enabled !== true) return { volume: strip.volume, isMuted: strip.isMuted };
  const volume =
    typeof entry.volume === "number" && Number.isFinite(entry.volume) ? clampPercent(entry.volume) : strip.volume;
  const isMuted = typeof entry.isMuted === "boolean" ? entry.isMuted : strip.isMuted;
  return { volume, isMuted };
}
