// Meter levels of the strips: OBS's linear input levels and the music
// engine's percent levels, scaled by the strip's fader.
import type { MeterInput } from "../obs/messages";
import { isObsStrip, type MixerStrip, type StripId } from "./strips";

export const STRIP_METER_EXPONENT = 0.4;
// OBS sends levels about every 50 ms; one every 1/30 s is drawn at most.
export const METER_MIN_INTERVAL_MS = 1000 / 30;

export interface BarLevels {
  left: number;
  right: number;
}

const SILENT: BarLevels = { left: 0, right: 0 };

const levelAt = (channel: unknown): number => {
  const value = Array.isArray(channel) ? channel[1] : undefined;
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? value : 0;
};

const shown = (peak: number, volume: number): number =>
  (Math.min(100, Math.pow(peak, STRIP_METER_EXPONENT) * 100) * volume) / 100;

// One OBS strip's bars from an InputVolumeMeters event. `volume` is the value
// last painted on its fader. Muting does not empty them: they show what OBS
// reports.
export function obsStripLevels(strip: MixerStrip, inputs: readonly MeterInput[], volume: number): BarLevels {
  if (strip.isDisabled || strip.source === "") return SILENT;
  const input = inputs.find((candidate) => candidate.inputName === strip.source);
  const channels: unknown = input?.inputLevelsMul;
  if (!Array.isArray(channels)) return SILENT;
  const left = levelAt(channels[0]);
  const right = levelAt(channels[1]) || left;
  return { left: shown(left, volume), right: shown(right, volume) };
}

// The music strip's bars from a bgm-meter-update {l, r} in percent.
export function bgmStripLevels(strip: MixerStrip, l: number, r: number, volume: number): BarLevels {
  if (strip.isDisabled || strip.isMuted) return SILENT;
  const scale = (level: number) => (Number.isFinite(level) ? (Math.min(100, Math.max(0, level)) * volume) / 100 : 0);
  return { left: scale(l), right: scale(r) };
}

// Every OBS strip's bars for one meter event.
export function obsMeterLevels(
  strips: readonly MixerStrip[],
  inputs: readonly MeterInput[],
  volumeOf: (id: StripId) => number,
): [StripId, BarLevels][] {
  return strips.filter(isObsStrip).map((strip) => [strip.id, obsStripLevels(strip, inputs, volumeOf(strip.id))]);
}

// Drops meter events that come sooner than the interval after the last one
// let through; `now` is a monotonic clock in ms.
export function meterThrottle(now: () => number, intervalMs = METER_MIN_INTERVAL_MS): () => boolean {
  let last = -Infinity;
  return () => {
    const time = now();
    if (time - last < intervalMs) return false;
    last = time;
    return true;
  };
}
