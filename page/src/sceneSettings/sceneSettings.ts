// The scene settings dialog's decisions: what it opens with, what its preset
// buttons send and what SAVE SETTINGS writes, in which order.
import type { WindowEventName } from "../events";
import type { TrackOps } from "../music/browserActions";
import type { RepeatMode, SceneAssignment, TrackData } from "../music/trackData";
import type { SettingsKey } from "../settings/keys";
import type { SettingsPatch, SettingsStore } from "../settings/settingsStore";

export interface SceneSettingsValues {
  fadeIn: number;
  fadeOut: number;
  thumbnail: string;
  repeatMode: RepeatMode;
  isShuffle: boolean;
  // The scene's automation (intro: switch to MAIN, outro: stop the stream).
  automation: boolean;
}

type AutomationKey = Extract<SettingsKey, "introAutoSwitch" | "outroAutoStop">;

// Only INTRO and OUTRO have an automation; other scenes never write either key.
export function automationKeyOf(scene: string): AutomationKey | null {
  if (scene === "intro") return "introAutoSwitch";
  if (scene === "outro") return "outroAutoStop";
  return null;
}

export function initialValues(
  scene: string,
  trackData: TrackData,
  thumbnails: Record<string, string>,
): SceneSettingsValues {
  const assignment = trackData.sceneAssignments[scene];
  const record = assignment?.type === "song" ? trackData.songs[assignment.id] : undefined;
  return {
    fadeIn: record?.fadeIn ?? 0,
    fadeOut: record?.fadeOut ?? 0,
    thumbnail: thumbnails[scene] ?? "",
    repeatMode: assignment?.repeatMode ?? "all",
    isShuffle: assignment?.isShuffle ?? false,
    automation: false,
  };
}

// What the dialog reads when it opens: whether the scene has a mixer preset
// (enabled or not) and the stored automation flag, when there is one.
export function readStoredFlags(
  store: Pick<SettingsStore, "stored">,
  scene: string,
): { hasPreset: boolean; automation?: boolean } {
  const presets = store.stored("mixerPresets");
  const key = automationKeyOf(scene);
  return {
    hasPreset: !!presets && Object.hasOwn(presets, scene),
    automation: key ? store.stored(key) : undefined,
  };
}

export type SendEvent = (
  name: Extract<WindowEventName, "request-save-mixer-preset" | "request-clear-mixer-preset">,
  scene: string,
) => void;

// The preset buttons act at once, apart from SAVE SETTINGS; they answer the
// new has-preset flag.
export function savePreset(scene: string, send: SendEvent): boolean {
  send("request-save-mixer-preset", scene);
  return true;
}

export function clearPreset(scene: string, send: SendEvent): boolean {
  send("request-clear-mixer-preset", scene);
  return false;
}

export interface SaveDeps {
  store: Pick<SettingsStore, "get" | "update">;
  track: Pick<TrackOps, "trackData" | "updateSceneAssignment" | "updateSongMetadata">;
  close: () => void;
}

export function withThumbnail(thumbnails: Record<string, string>, scene: string, path: string) {
  const next = { ...thumbnails };
  if (path) next[scene] = path;
  else delete next[scene];
  return next;
}

// SAVE SETTINGS: settings.json first (one save), then the library; a failing
// step ends the save there and the dialog stays open.
export async function saveSceneSettings(scene: string, values: SceneSettingsValues, deps: SaveDeps): Promise<void> {
  const patch: SettingsPatch = {
    sceneThumbnails: withThumbnail(deps.store.get("sceneThumbnails"), scene, values.thumbnail),
  };
  const key = automationKeyOf(scene);
  if (key) patch[key] = values.automation;
  await deps.store.update(patch);

  const assignment: SceneAssignment | undefined = deps.track.trackData.sceneAssignments[scene];
  if (assignment) {
    await deps.track.updateSceneAssignment(scene, {
      ...assignment,
      repeatMode: values.repeatMode,
      isShuffle: values.isShuffle,
    });
    if (assignment.type === "song") {
      await deps.track.updateSongMetadata(assignment.id, { fadeIn: values.fadeIn, fadeOut: values.fadeOut });
    }
  }
  deps.close();
}
