// LAUNCH OBS / CONNECT: connect, else send the start-up hotkey, wait, and
// keep trying while OBS runs; the address hint when it stays unreachable.
export const OBS_LAUNCH_WAIT_MS = 3000;
export const OBS_CONNECT_TRIES = 7;

export interface LaunchDeps {
  reconnect: () => Promise<boolean>;
  triggerHotkey: (hotkey: string) => Promise<unknown>;
  isObsRunning: () => Promise<boolean>;
  sleep: (ms: number) => Promise<void>;
  setStatus: (text: string) => void;
  showAddressHint: () => void;
}

async function tryWhileRunning(deps: LaunchDeps): Promise<void> {
  for (let n = 1; n <= OBS_CONNECT_TRIES; n++) {
    deps.setStatus(`CONNECTING (${n}/${OBS_CONNECT_TRIES})...`);
    await deps.sleep(OBS_LAUNCH_WAIT_MS);
    if (await deps.reconnect()) return;
  }
  deps.showAddressHint();
}

// Runs steps 2 to 5; the caller owns the busy flag and the final reset.
export async function launchOrConnectObs(hotkey: string, deps: LaunchDeps): Promise<void> {
  deps.setStatus(hotkey ? "LAUNCHING..." : "CONNECTING...");
  if (await deps.reconnect()) return;
  if (hotkey) {
    try {
      await deps.triggerHotkey(hotkey);
      await deps.sleep(OBS_LAUNCH_WAIT_MS);
      if (await deps.reconnect()) return;
      if (await deps.isObsRunning()) await tryWhileRunning(deps);
    } catch (error) {
      console.error("Failed to trigger the OBS startup hotkey through the native side:", error);
    }
    return;
  }
  try {
    if (await deps.isObsRunning()) await tryWhileRunning(deps);
  } catch (error) {
    console.error("Failed to check OBS process", error);
  }
}
