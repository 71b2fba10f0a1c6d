// The overlay settings dialog's edits of its working copy, each a new copy.
import type { ChatViewerSettings, OverlaySettings, SceneTransformOverride } from "../../settings/keys";

// What a position read back from OBS gives when its bounds are not set.
export const FALLBACK_WIDTH = 400;
export const FALLBACK_HEIGHT = 900;

export type OverrideField = Exclude<keyof SceneTransformOverride, "enabled">;
export type CommonField = "customX" | "customY" | "width" | "height";

// A number field stores the integer its text starts with: a fraction is cut
// off, a text without a leading number gives 0, a minus sign is kept.
export function parseNumberField(text: string): number {
  const value = Number.parseInt(text, 10);
  return Number.isNaN(value) ? 0 : value;
}

function withOverlay(copy: ChatViewerSettings, overlay: Partial<OverlaySettings>): ChatViewerSettings {
  return { ...copy, overlay: { ...copy.overlay, ...overlay } };
}

export function setCommonField(copy: ChatViewerSettings, field: CommonField, value: number): ChatViewerSettings {
  return withOverlay(copy, { [field]: value });
}

// Allowed names are compared exactly here (the synchronisation ignores case).
export function toggleAllowedScene(copy: ChatViewerSettings, scene: string): ChatViewerSettings {
  const allowed = copy.overlay.allowedScenes;
  return withOverlay(copy, {
    allowedScenes: allowed.includes(scene) ? allowed.filter((name) => name !== scene) : [...allowed, scene],
  });
}

// The scene's override, or a new one taken from the common values.
export function sceneOverride(overlay: OverlaySettings, scene: string): SceneTransformOverride {
  return (
    overlay.sceneTransforms?.[scene] ?? {
      enabled: false,
      customX: overlay.customX,
      customY: overlay.customY,
      width: overlay.width,
      height: overlay.height,
    }
  );
}

function withOverride(
  copy: ChatViewerSettings,
  scene: string,
  change: Partial<SceneTransformOverride>,
): ChatViewerSettings {
  const override = { ...sceneOverride(copy.overlay, scene), ...change };
  return withOverlay(copy, { sceneTransforms: { ...copy.overlay.sceneTransforms, [scene]: override } });
}

export function toggleSceneOverride(copy: ChatViewerSettings, scene: string): ChatViewerSettings {
  return withOverride(copy, scene, { enabled: !sceneOverride(copy.overlay, scene).enabled });
}

export function setSceneOverrideField(
  copy: ChatViewerSettings,
  scene: string,
  field: OverrideField,
  value: number,
): ChatViewerSettings {
  return withOverride(copy, scene, { [field]: value });
}

export interface ReadPosition {
  x: number;
  y: number;
  width: number;
  height: number;
}

const rounded = (value: unknown) => Math.round(typeof value === "number" && Number.isFinite(value) ? value : 0);

// An OBS scene item transform as whole pixels (halves upwards); bounds that
// are not set take the working copy's size, or the fallback when that is 0.
export function positionFromTransform(transform: Record<string, unknown>, overlay: OverlaySettings): ReadPosition {
  const width = rounded(transform.boundsWidth);
  const height = rounded(transform.boundsHeight);
  return {
    x: rounded(transform.positionX),
    y: rounded(transform.positionY),
    width: width > 0 ? width : overlay.width || FALLBACK_WIDTH,
    height: height > 0 ? height : overlay.height || FALLBACK_HEIGHT,
  };
}

export function withCommonPosition(copy: ChatViewerSettings, position: ReadPosition): ChatViewerSettings {
  return withOverlay(copy, {
    customX: position.x,
    customY: position.y,
    width: position.width,
    height: position.height,
  });
}

export function withScenePosition(copy: ChatViewerSettings, scene: string, position: ReadPosition): ChatViewerSettings {
  return withOverride(copy, scene, {
    enabled: true,
    customX: position.x,
    customY: position.y,
    width: position.width,
    height: position.height,
  });
}
