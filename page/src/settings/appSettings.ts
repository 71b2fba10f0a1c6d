import { Store } from "../shell/store";
import { SETTINGS_FILE } from "./keys";
import { SettingsStore } from "./settingsStore";

// The settings of the running page, over settings.json in the data folder.
export const appSettings = new SettingsStore(() => Store.load(SETTINGS_FILE));
