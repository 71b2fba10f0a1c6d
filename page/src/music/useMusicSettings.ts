// The browser's settings: the music root and the memo size. Each write of
// the root, also of the same one, asks for a rescan.
import { useEffect, useState } from "react";
import { useSetting, useSettingsStore } from "../settings/useSetting";
import type { MemoFontSize } from "../settings/keys";

export interface MusicSettings {
  root: string;
  memoSize: MemoFontSize;
  // Counts the writes of the root: each asks for the folders again.
  reads: number;
}

export function useMusicSettings(): MusicSettings {
  const settings = useSettingsStore();
  const memoSize = useSetting("memoFontSize");
  const [root, setRoot] = useState(() => ({ path: settings.get("bgmRootPath"), reads: 0 }));
  useEffect(() => {
    const read = () =>
      // A root cleared in the settings is not taken: the last one stays.
      setRoot((old) => ({ path: settings.get("bgmRootPath") || old.path, reads: old.reads + 1 }));
    read();
    return settings.subscribe("bgmRootPath", read);
  }, [settings]);
  return { root: root.path, memoSize, reads: root.reads };
}
