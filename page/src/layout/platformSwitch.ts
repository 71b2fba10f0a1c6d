// The platform switch: shown at once, stored as activePlatform, announced
// with platform-change, and then the main scene follows it.
import { sendWindowEvent, type Platform } from "../events";
import { writeSetting } from "../settings/keys";
import { settingsStore } from "../settings/settingsStore";
import type { AppData } from "./useAppData";

export interface PlatformSwitchDeps {
  setData: (update: (old: AppData) => AppData) => void;
  followPlatform: (next: Platform) => void;
}

export async function switchPlatform(next: Platform, deps: PlatformSwitchDeps): Promise<void> {
  deps.setData((old) => ({ ...old, platform: next }));
  try {
    const store = await settingsStore();
    await writeSetting(store, "activePlatform", next);
    await store.save();
  } catch (error) {
    console.error("Failed to save activePlatform", error);
  }
  sendWindowEvent("platform-change", next);
  deps.followPlatform(next);
}
