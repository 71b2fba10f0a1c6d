// Wires the master section to the engine, the mixer's window events and the
// library's volume presets.
import { useEffect, useState, useSyncExternalStore } from "react";
import { onWindowEvent, sendWindowEvent } from "../../events";
import { invokeCommand } from "../../shell/commands";
import type { VolumePresets } from "../trackData";
import { useLatest } from "../../ui/useLatest";
import { MasterControl } from "./masterControl";

export function useMasterControl(presets: VolumePresets) {
  const stored = useLatest(presets);
  const [master] = useState(
    () =>
      new MasterControl({
        setVolume: (volumePercent) => invokeCommand("set_master_volume", { volumePercent }),
        setMute: (isMuted) => invokeCommand("set_master_mute", { isMuted }),
        sendWindowEvent,
        presets: () => stored.current,
        setInterval: (run, ms) => window.setInterval(run, ms),
        clearInterval: (timer) => window.clearInterval(timer as number),
        now: () => performance.now(),
      }),
  );
  const view = useSyncExternalStore(master.subscribe, master.getView, master.getView);

  useEffect(() => {
    master.start();
    const stopVolume = onWindowEvent("bgm-volume-change", (detail) => master.received("bgm-volume-change", detail));
    const stopMute = onWindowEvent("bgm-mute-change", (detail) => master.received("bgm-mute-change", detail));
    return () => {
      stopVolume();
      stopMute();
      master.stop();
    };
  }, [master]);

  return { master, view };
}
