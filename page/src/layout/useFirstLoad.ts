import { useEffect } from "react";
import { migrateLegacyScenes } from "../scenes";
import { useSettingsStore } from "../settings/useSetting";
import { appWindow } from "../shell/window";

// The main window's first settings load (with the legacy scene migration),
// then the window is shown whatever happened.
export function useFirstLoad(): void {
  const settings = useSettingsStore();
  useEffect(() => {
    void (async () => {
      try {
        await settings.loaded();
        const migrated = migrateLegacyScenes(settings.get("sceneThumbnails"), settings.get("mixerPresets"));
        if (migrated.changed) {
          await settings.update({ sceneThumbnails: migrated.thumbnails, mixerPresets: migrated.presets });
        }
      } catch (error) {
        console.error("Failed to load app data", error);
      } finally {
        appWindow.show().catch((error: unknown) => console.error("Failed to show window:", error));
      }
    })();
  }, [settings]);
}
