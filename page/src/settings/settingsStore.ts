import { Store } from "../shell/store";

export const SETTINGS_FILE = "settings.json";

// The page's shared settings file (loaded once; every caller shares it).
let settings: Promise<Store> | undefined;

export function settingsStore(): Promise<Store> {
  settings ??= Store.load(SETTINGS_FILE).catch((error: unknown) => {
    settings = undefined;
    throw error;
  });
  return settings;
}

// A stored text, or the fallback when missing or empty.
export async function readText(store: Store, key: string, fallback = ""): Promise<string> {
  const value = await store.get<unknown>(key);
  return typeof value === "string" && value !== "" ? value : fallback;
}
