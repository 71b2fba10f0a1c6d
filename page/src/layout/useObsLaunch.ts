// The LAUNCH OBS / CONNECT button's run and what it shows meanwhile.
import { useState } from "react";
import { invokeCommand } from "../shell/commands";
import { launchOrConnectObs } from "./launch";

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export function useObsLaunch(hotkey: string, reconnect: () => Promise<boolean>) {
  const [launch, setLaunch] = useState({ busy: false, status: "", hint: false });

  const launchOrConnect = async () => {
    if (launch.busy) return;
    setLaunch({ busy: true, status: "", hint: false });
    await launchOrConnectObs(hotkey, {
      reconnect,
      triggerHotkey: (key) => invokeCommand("trigger_obs_startup_hotkey", { hotkey: key }),
      isObsRunning: () => invokeCommand("is_obs_process_running"),
      sleep,
      setStatus: (status) => setLaunch((old) => ({ ...old, status })),
      showAddressHint: () => setLaunch((old) => ({ ...old, hint: true })),
    });
    setLaunch((old) => ({ ...old, busy: false, status: "" }));
  };

  return { launch, launchOrConnect };
}
