import { Store } from "../shell/store";
import { SETTINGS_FILE } from "./keys";

// The page's shared settings file (loaded once; every caller shares it).
let settings: Promise<Store> | undefined;

export function settingsStore(): Promise<Store> {
  settings ??= Store.load(SETTINGS_FILE).catch((error: unknown) => {
    settings = undefined;
    throw error;
  });
  return settings;
}
