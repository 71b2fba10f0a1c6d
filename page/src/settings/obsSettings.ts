// The OBS connection keys of settings.json, shared by the OBS link and the
// settings dialog. The password lives in the credential storage; a clear
// value left in settings.json by an earlier run is still read.
import { deleteCredential, getCredential, setCredential } from "../shell/credentials";
import type { Store } from "../shell/store";
import { readText } from "./settingsStore";

export const OBS_PASSWORD_CREDENTIAL = "obsPassword";
const OBS_PASSWORD_KEY = "obsPassword";

export const OBS_DEFAULT_IP = "127.0.0.1";
export const OBS_DEFAULT_PORT = "4455";
export const OBS_DEFAULT_TARGET_BITRATE = "6000";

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
export async function readObsPassword(store: Store): Promise<string> {
  try {
    const stored = await getCredential(OBS_PASSWORD_CREDENTIAL);
    if (stored) return stored;
  } catch (error) {
    console.error("Failed to read the OBS password from the credential storage:", error);
  }
  return readText(store, OBS_PASSWORD_KEY);
}

// Only a stored false turns the connect at start off.
export async function readObsAutoConnect(store: Store): Promise<boolean> {
  return (await store.get<unknown>("obsAutoConnect")) !== false;
}

export async function readObsConnectionSettings(store: Store): Promise<ObsConnectionSettings> {
  const ip = await readText(store, "obsIp", OBS_DEFAULT_IP);
  const port = await readText(store, "obsPort", OBS_DEFAULT_PORT);
  const password = await readObsPassword(store);
  const targetBitrate = await readText(store, "obsTargetBitrate", OBS_DEFAULT_TARGET_BITRATE);
  const autoConnect = await readObsAutoConnect(store);
  return { ip, port, password, targetBitrate, autoConnect };
}

// Moves the password into the credential storage (an empty one deletes the
// entry) and drops any clear copy from settings.json.
export async function saveObsPassword(store: Store, password: string): Promise<void> {
  if (password) await setCredential(OBS_PASSWORD_CREDENTIAL, password);
  else await deleteCredential(OBS_PASSWORD_CREDENTIAL);
  await store.delete(OBS_PASSWORD_KEY);
  await store.save();
}
