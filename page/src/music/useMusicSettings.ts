// The browser's settings: the music root and the memo size, read at mount
// and on every settings-updated; each completed read asks for a rescan.
import { useEffect, useState } from "react";
import { onWindowEvent } from "../events";
import { readStoredSetting, type MemoFontSize } from "../settings/keys";
import { settingsStore } from "../settings/settingsStore";

export interface MusicSettings {
  root: string;
  memoSize: MemoFontSize;
  // Counts the completed reads: a change asks for the folders again.
  reads: number;
}

export function useMusicSettings(): MusicSettings {
  const [settings, setSettings] = useState<MusicSettings>({ root: "", memoSize: "sm", reads: 0 });
  useEffect(() => {
    let mounted = true;
    const read = async () => {
      try {
        const store = await settingsStore();
        const root = await readStoredSetting(store, "bgmRootPath");
        const memo = await readStoredSetting(store, "memoFontSize");
        if (!mounted) return;
        setSettings((old) => ({
          // A root cleared in the settings is not taken: the last one stays.
          root: root || old.root,
          memoSize: memo ?? old.memoSize,
          reads: old.reads + 1,
        }));
      } catch {
        // The player's read of the same keys goes silent on failure too.
      }
    };
    void read();
    const stop = onWindowEvent("settings-updated", () => void read());
    return () => {
      mounted = false;
      stop();
    };
  }, []);
  return settings;
}
