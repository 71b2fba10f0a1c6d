// Scene identifiers and the rules that turn clicks and requests into scenes.
import type { Platform } from "./settings/keys";

export const SCENE_IDS = ["main_youtube", "main_twitch", "standby", "intro", "pause", "outro"] as const;
export type SceneId = (typeof SCENE_IDS)[number];
export const TILE_SCENES: SceneId[] = ["standby", "intro", "pause", "outro"];

// Ids of older stored data and what they are read as, in migration order.
export const LEGACY_SCENE_IDS: [string, SceneId][] = [
  ["main", "main_youtube"],
  ["avant", "standby"],
  ["brb", "pause"],
];

export function mainSceneOf(platform: Platform): SceneId {
  return platform === "youtube" ? "main_youtube" : "main_twitch";
}

export function isMainScene(id: string): boolean {
  return id === "main_youtube" || id === "main_twitch" || id === "main";
}

// The scene a tile click asks for: "main" means the platform's main scene,
// and clicking the active tile goes back to the main scene.
export function sceneForClick(name: string, platform: Platform, localScene: string): string {
  const main = mainSceneOf(platform);
  const id = name.toLowerCase();
  const target = id === "main" ? main : id;
  return target === localScene ? main : target;
}

// The scene a request-scene-change asks for (no toggle back).
export function sceneForRequest(detail: string, platform: Platform): string {
  const id = detail.toLowerCase();
  return id === "main" ? mainSceneOf(platform) : id;
}

type Keyed<T> = Record<string, T>;

// Moves legacy keys to their new ids (replacing what is there). Thumbnails
// count only with a non-empty path. Answers the copies and whether either
// changed.
export function migrateLegacyScenes<P>(
  thumbnails: Keyed<string>,
  presets: Keyed<P>,
): { thumbnails: Keyed<string>; presets: Keyed<P>; changed: boolean } {
  const nextThumbnails = { ...thumbnails };
  const nextPresets = { ...presets };
  let changed = false;
  for (const [legacy, id] of LEGACY_SCENE_IDS) {
    const thumbnail = nextThumbnails[legacy];
    if (thumbnail) {
      nextThumbnails[id] = thumbnail;
      delete nextThumbnails[legacy];
      changed = true;
    }
  }
  for (const [legacy, id] of LEGACY_SCENE_IDS) {
    if (legacy in nextPresets) {
      nextPresets[id] = nextPresets[legacy] as P;
      delete nextPresets[legacy];
      changed = true;
    }
  }
  return { thumbnails: nextThumbnails, presets: nextPresets, changed };
}

// A tile's preset badge: at least one enabled strip entry.
export function hasEnabledPreset(entries: Keyed<{ enabled?: boolean }> | undefined): boolean {
  return Object.values(entries ?? {}).some((entry) => entry?.enabled === true);
}

// The lit tile once OBS is gone: a scene that came from OBS is no longer
// live and goes dark; one chosen locally stays.
export function sceneAfterObsLoss(localScene: string, lastFromObs: string): string {
  return localScene === lastFromObs ? "" : localScene;
}
