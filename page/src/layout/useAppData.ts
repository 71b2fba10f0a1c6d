import { useEffect, useState } from "react";
import { onWindowEvent, type Platform } from "../events";
import { migrateLegacyScenes } from "../scenes";
import { readSetting, readStoredSetting, writeSetting, type MixerPresets } from "../settings/keys";
import { settingsStore } from "../settings/settingsStore";
import { appWindow } from "../shell/window";

export interface AppData {
  platform: Platform | null;
  thumbnails: Record<string, string>;
  presets: MixerPresets;
  studioUrl: string;
  hotkey: string;
}

// The main window's first settings load (with the legacy scene migration),
// then the window is shown whatever happened; later settings changes follow.
export function useAppData() {
  const [data, setData] = useState<AppData>({ platform: null, thumbnails: {}, presets: {}, studioUrl: "", hotkey: "" });

  useEffect(() => {
    let mounted = true;
    (async () => {
      try {
        const store = await settingsStore();
        const thumbnails = await readSetting(store, "sceneThumbnails");
        const presets = await readSetting(store, "mixerPresets");
        const studioUrl = await readStoredSetting(store, "youtubeStudioUrl");
        const hotkey = await readStoredSetting(store, "obsHotkey");
        const platform = await readStoredSetting(store, "activePlatform");
        if (!mounted) return;
        const migrated = migrateLegacyScenes(thumbnails, presets);
        if (migrated.changed) {
          await writeSetting(store, "sceneThumbnails", migrated.thumbnails);
          await writeSetting(store, "mixerPresets", migrated.presets);
          await store.save();
        }
        setData((old) => ({
          platform: platform ?? old.platform,
          thumbnails: migrated.thumbnails,
          presets: migrated.presets,
          studioUrl: studioUrl ?? old.studioUrl,
          hotkey: hotkey ?? old.hotkey,
        }));
      } catch (error) {
        console.error("Failed to load app data", error);
      } finally {
        appWindow.show().catch((error: unknown) => console.error("Failed to show window:", error));
      }
    })();
    const removals = [
      onWindowEvent("mixer-presets-updated", (presets) => setData((old) => ({ ...old, presets }))),
      onWindowEvent("settings-updated", async () => {
        try {
          const store = await settingsStore();
          const studioUrl = await readStoredSetting(store, "youtubeStudioUrl");
          const hotkey = await readStoredSetting(store, "obsHotkey");
          setData((old) => ({ ...old, studioUrl: studioUrl ?? old.studioUrl, hotkey: hotkey ?? old.hotkey }));
        } catch (error) {
          console.error("Failed to reload settings", error);
        }
      }),
    ];
    return () => {
      mounted = false;
      for (const remove of removals) remove();
    };
  }, []);

  return [data, setData] as const;
}
