// The Twitch settings record: channel and custom server in settings.json
// under `twitchSettings`, the stream key in the credential storage (a clear
// one left in settings.json by an earlier run is still read, and dropped from
// the file on the next save).
import { TWITCH_WEB_HOST } from "../endpoints";
import { shellCredentials, type CredentialStorage } from "../profiles/credentialStorage";
import { appSettings } from "../settings/appSettings";
import type { StoredTwitchSettings } from "../settings/keys";
import type { SettingsStore } from "../settings/settingsStore";

export interface TwitchSettings {
  channelName: string;
  streamKey: string;
  customRtmpServer: string;
}

export const TWITCH_KEY_CREDENTIAL = "twitchStreamKey";

export interface TwitchSettingsDeps {
  // The loaded settings store.
  openSettings: () => Promise<Pick<SettingsStore, "stored" | "set">>;
  credentials: CredentialStorage;
}

const shellDeps: TwitchSettingsDeps = { openSettings: () => appSettings.loaded(), credentials: shellCredentials };

const CHANNEL_IN_ADDRESS = new RegExp(
  String.raw`(?:https?:\/\/)?(?:www\.)?${TWITCH_WEB_HOST.replaceAll(".", String.raw`\.`)}\/([a-zA-Z0-9_]+)`,
  "i",
);

// The login name in what the user typed or pasted: the name after the
// channel page's host anywhere in the text, else the text without one "@".
export function normalizeTwitchChannel(text: string | null | undefined): string {
  if (!text) return "";
  const trimmed = text.trim();
  const match = CHANNEL_IN_ADDRESS.exec(trimmed);
  if (match?.[1]) return match[1].toLowerCase();
  return trimmed.replace(/^@/, "").toLowerCase();
}

const textField = (record: Record<string, unknown>, key: keyof StoredTwitchSettings): string => {
  const value = record[key];
  return typeof value === "string" ? value : "";
};

// The whole record, or null when settings.json holds none. A credential
// storage that cannot be read counts as holding no key (logged).
export async function readTwitchSettings(deps: TwitchSettingsDeps = shellDeps): Promise<TwitchSettings | null> {
  const store = await deps.openSettings();
  const stored = store.stored("twitchSettings") as Record<string, unknown> | undefined;
  if (!stored) return null;
  let streamKey: string | null = null;
  try {
    streamKey = await deps.credentials.get(TWITCH_KEY_CREDENTIAL);
  } catch (error) {
    console.error("Failed to read the Twitch stream key from the credential storage:", error);
  }
  return {
    channelName: textField(stored, "channelName"),
    streamKey: streamKey || textField(stored, "streamKey"),
    customRtmpServer: textField(stored, "customRtmpServer"),
  };
}

// Key first, so that a refused key leaves settings.json (and any clear key
// still in it) as it was; an empty key removes the entry.
export async function writeTwitchSettings(
  settings: TwitchSettings,
  deps: TwitchSettingsDeps = shellDeps,
): Promise<void> {
  if (settings.streamKey) await deps.credentials.set(TWITCH_KEY_CREDENTIAL, settings.streamKey);
  else await deps.credentials.delete(TWITCH_KEY_CREDENTIAL);
  const store = await deps.openSettings();
  await store.set("twitchSettings", {
    channelName: settings.channelName,
    customRtmpServer: settings.customRtmpServer,
  });
}
