// The OBS connection keys of settings.json, shared by the OBS link and the
// settings dialog. The password lives in the credential storage; a clear
// value left in settings.json by an earlier run is still read.
import { deleteCredential, getCredential, setCredential } from "../shell/credentials";
import type { SettingsStore } from "./settingsStore";

export const OBS_PASSWORD_CREDENTIAL = "obsPassword";

export interface ObsConnectionSettings {
  ip: string;
  port: string;
  password: string;
  // kbit/s, as the text stored
  targetBitrate: string;
  autoConnect: boolean;
}

// The credential first; when it holds none, a clear value from settings.json.
// An unreachable credential storage is logged and reads as holding none.
export async function readObsPassword(store: SettingsStore): Promise<string> {
  try {
    const stored = await getCredential(OBS_PASSWORD_CREDENTIAL);
    if (stored) return stored;
  } catch (error) {
    console.error("Failed to read the OBS password from the credential storage:", error);
  }
  return store.get("obsPassword");
}

// Only a stored false turns the connect at start off.
export function readObsAutoConnect(store: SettingsStore): boolean {
  return store.get("obsAutoConnect");
}

export async function readObsConnectionSettings(store: SettingsStore): Promise<ObsConnectionSettings> {
  const password = await readObsPassword(store);
  return {
    ip: store.get("obsIp"),
    port: store.get("obsPort"),
    password,
    targetBitrate: store.get("obsTargetBitrate"),
    autoConnect: readObsAutoConnect(store),
  };
}

// Moves the password into the credential storage (an empty one deletes the
// entry) and drops any clear copy from settings.json.
export async function saveObsPassword(store: SettingsStore, password: string): Promise<void> {
  if (password) await setCredential(OBS_PASSWORD_CREDENTIAL, password);
  else await deleteCredential(OBS_PASSWORD_CREDENTIAL);
  await store.remove("obsPassword");
}
