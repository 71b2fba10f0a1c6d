import { useEffect, useState } from "react";
import { onWindowEvent, type Platform } from "../events";
import { migrateLegacyScenes } from "../scenes";
import { readText, settingsStore } from "../settings/settingsStore";
import { appWindow } from "../shell/window";

export type MixerPresets = Record<string, Record<string, { enabled?: boolean }>>;

export interface AppData {
  platform: Platform | null;
  thumbnails: Record<string, string>;
  presets: MixerPresets;
  studioUrl: string;
  hotkey: string;
}

function objectOr<T>(value: unknown, fallback: T): T {
  return value && typeof value === "object" && !Array.isArray(value) ? (value as T) : fallback;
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
        const thumbnails = objectOr<Record<string, string>>(await store.get("sceneThumbnails"), {});
        const presets = objectOr<MixerPresets>(await store.get("mixerPresets"), {});
        const studioUrl = await readText(store, "youtubeStudioUrl");
        const hotkey = await readText(store, "obsHotkey");
        const platform = await readText(store, "activePlatform");
        if (!mounted) return;
        const migrated = migrateLegacyScenes(thumbnails, presets);
        if (migrated.changed) {
          await store.set("sceneThumbnails", migrated.thumbnails);
          await store.set("mixerPresets", migrated.presets);
          await store.save();
        }
        setData((old) => ({
          platform: platform === "youtube" || platform === "twitch" ? platform : old.platform,
          thumbnails: migrated.thumbnails,
          presets: migrated.presets,
          studioUrl: studioUrl || old.studioUrl,
          hotkey: hotkey || old.hotkey,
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
          const studioUrl = await readText(store, "youtubeStudioUrl");
          const hotkey = await readText(store, "obsHotkey");
          setData((old) => ({ ...old, studioUrl: studioUrl || old.studioUrl, hotkey: hotkey || old.hotkey }));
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
