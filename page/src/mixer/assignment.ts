// The automatic assignment of OBS inputs to the microphone strip and the four
// slots, from the inputs OBS reports and the current scene's preset.
import type { MixerPresets } from "../settings/keys";
import { isObsStrip, MIC_NAME_PATTERN, presetValues, SLOT_IDS, type MixerStrip } from "./strips";

type ScenePreset = MixerPresets[string] | undefined;

// The strips after assignment, or null when OBS reported no inputs yet (the
// strips then stay as they are). A locked slot keeps its source and is only
// disabled while OBS lacks it.
export function autoAssignInputs(
  strips: readonly MixerStrip[],
  audioInputs: readonly string[],
  preset: ScenePreset,
): MixerStrip[] | null {
  if (audioInputs.length === 0) return null;
  const mic = audioInputs.find((name) => MIC_NAME_PATTERN.test(name)) ?? "";
  // The locked slots' inputs are theirs wherever the slots sit, so no
  // unlocked slot before them takes one too.
  const locked = new Set(strips.filter((strip) => SLOT_IDS.includes(strip.id) && strip.isLocked).map((s) => s.source));
  const remaining = audioInputs.filter((name) => name !== mic && !locked.has(name));
  let next = 0;
  return strips.map((strip) => {
    const values = presetValues(strip, preset?.[strip.id]);
    if (strip.id === "mic") return { ...strip, ...values, source: mic, isDisabled: mic === "" };
    if (!SLOT_IDS.includes(strip.id)) return strip;
    if (strip.isLocked) return { ...strip, ...values, isDisabled: !audioInputs.includes(strip.source) };
    const source = remaining[next] ?? "";
    if (source) next++;
    return { ...strip, ...values, source, isDisabled: source === "" };
  });
}

// The strips whose values are pushed to OBS: enabled OBS strips with a source.
export function pushableStrips(strips: readonly MixerStrip[]): MixerStrip[] {
  return strips.filter((strip) => isObsStrip(strip) && !strip.isDisabled && strip.source !== "");
}
