// At the confirmed end of a stream the overlay is switched off for good and
// its browser source leaves OBS (with its items in every scene).
import type { ObsContextValue } from "../../obs/OBSProvider";
import type { ChatViewerSettings } from "../../settings/keys";
import { CHAT_OVERLAY_INPUT_NAME } from "../activeVideo";
import { OVERLAY_INPUT_KIND } from "./overlaySync";

export interface StreamCleanupDeps {
  latestSettings(): ChatViewerSettings;
  // Takes the settings into memory at once, then stores them.
  storeSettings(settings: ChatViewerSettings): Promise<void>;
  obs(): Pick<ObsContextValue, "isConnected"> & OverlayRemovalObs;
}

export type OverlayRemovalObs = Pick<
  ObsContextValue,
  "getInputList" | "removeInput" | "getSceneList" | "getSceneItemList" | "removeSceneItem"
>;

// Removes the overlay's input from OBS. OBS takes out only the item of the
// program scene with it, and the items left in other scenes would keep the
// input alive, so those are removed one by one.
export async function removeOverlayInput(obs: OverlayRemovalObs): Promise<void> {
  const inputs = await obs.getInputList(OVERLAY_INPUT_KIND);
  if (!inputs.some((input) => input.inputName === CHAT_OVERLAY_INPUT_NAME)) return;
  await obs.removeInput(CHAT_OVERLAY_INPUT_NAME);
  for (const scene of await obs.getSceneList()) {
    for (const item of await obs.getSceneItemList(scene)) {
      if (item.sourceName === CHAT_OVERLAY_INPUT_NAME && typeof item.sceneItemId === "number")
        await obs.removeSceneItem(scene, item.sceneItemId);
    }
  }
}

export async function handleStreamCleanup(deps: StreamCleanupDeps): Promise<void> {
  const latest = deps.latestSettings();
  try {
    await deps.storeSettings({ ...latest, overlay: { ...latest.overlay, enabled: false } });
  } catch (error) {
    console.error("Failed to save settings on cleanup", error);
  }
  const obs = deps.obs();
  if (!obs.isConnected) return;
  try {
    await removeOverlayInput(obs);
  } catch (error) {
    console.error("Failed to clean up chat overlay source:", error);
  }
}
