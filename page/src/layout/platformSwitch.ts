// The platform switch: shown at once and stored as activePlatform; once
// stored, the main scene follows it. A failed save shows the stored platform again.
import type { Platform } from "../settings/keys";
import type { SettingsStore } from "../settings/settingsStore";

export interface PlatformSwitchDeps {
  settings: Pick<SettingsStore, "set">;
  followPlatform: (next: Platform) => void;
}

export async function switchPlatform(next: Platform, deps: PlatformSwitchDeps): Promise<void> {
  try {
    await deps.settings.set("activePlatform", next);
  } catch (error) {
    console.error("Failed to save activePlatform", error);
    return;
  }
  deps.followPlatform(next);
}
