// The scene settings dialog's state: the values it opens with, the stored
// flags read at opening, the picture browse and the save.
import { useEffect, useRef, useState } from "react";
import { sendWindowEvent } from "../events";
import { useTrack } from "../music/TrackProvider";
import { useSettingsStore } from "../settings/useSetting";
import { open as openDialog } from "../shell/dialog";
import {
  clearPreset,
  initialValues,
  readStoredFlags,
  savePreset,
  saveSceneSettings,
  type SceneSettingsValues,
} from "./sceneSettings";

export const IMAGE_FILTER = { name: "Images", extensions: ["png", "jpg", "jpeg", "webp"] };

export interface SceneSettingsProps {
  sceneName: string;
  onClose: () => void;
}

export function useSceneSettings({ sceneName, onClose }: SceneSettingsProps) {
  const track = useTrack();
  const settings = useSettingsStore();
  const [values, setValues] = useState<SceneSettingsValues>(() =>
    initialValues(sceneName, track.trackData, settings.get("sceneThumbnails")),
  );
  const [hasPreset, setHasPreset] = useState(false);
  const open = useRef(true);

  useEffect(() => {
    open.current = true;
    (async () => {
      try {
        const flags = readStoredFlags(await settings.loaded(), sceneName);
        if (!open.current) return;
        setHasPreset(flags.hasPreset);
        if (flags.automation !== undefined) setValues((old) => ({ ...old, automation: flags.automation! }));
      } catch (error) {
        console.error("Failed to load scene settings:", error);
      }
    })();
    return () => {
      open.current = false;
    };
  }, [sceneName, settings]);

  const set = <K extends keyof SceneSettingsValues>(key: K, value: SceneSettingsValues[K]) =>
    setValues((old) => ({ ...old, [key]: value }));

  return {
    values,
    set,
    hasPreset,
    assignment: track.trackData.sceneAssignments[sceneName],
    songs: track.trackData.songs,
    savePreset: () => setHasPreset(savePreset(sceneName, sendWindowEvent)),
    clearPreset: () => setHasPreset(clearPreset(sceneName, sendWindowEvent)),
    async browseThumbnail() {
      try {
        const path = await openDialog({ multiple: false, filters: [IMAGE_FILTER] });
        if (path && open.current) set("thumbnail", path);
      } catch (error) {
        console.error("Failed to open image dialog:", error);
      }
    },
    async save() {
      try {
        await saveSceneSettings(sceneName, values, { store: settings, track, close: onClose });
      } catch (error) {
        console.error("Failed to save scene settings:", error);
      }
    },
  };
}

export type SceneSettingsForm = ReturnType<typeof useSceneSettings>;
