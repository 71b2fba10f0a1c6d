// The browser's settings: the music root and the memo size, read at mount
// and on every settings-updated; each completed read asks for a rescan.
import { useEffect, useState } from "react";
import { onWindowEvent } from "../events";
import { readText, settingsStore } from "../settings/settingsStore";
import type { MemoSize } from "./browserRules";

export interface MusicSettings {
  root: string;
  memoSize: MemoSize;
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
        const root = await readText(store, "bgmRootPath");
        const memo = await readText(store, "memoFontSize");
        if (!mounted) return;
        setSettings((old) => ({
          // A root cleared in the settings is not taken: the last one stays.
          root: root || old.root,
          memoSize: memo === "sm" || memo === "md" || memo === "lg" ? memo : old.memoSize,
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
