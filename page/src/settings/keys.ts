// The keys of the store files with their types and defaults, and the typed
// way to read and write them. Every key of settings.json is listed here, also
// those of features that other parts of the page own.
import { PLATFORMS, type Platform } from "../events";
import type { Store } from "../shell/store";

export const SETTINGS_FILE = "settings.json";
export const TRACK_FILE = "track.json";
export const PROFILES_FILE = "profiles.json";

export const MEMO_FONT_SIZES = ["sm", "md", "lg"] as const;
export type MemoFontSize = (typeof MEMO_FONT_SIZES)[number];

// One strip's stored preset in one scene.
export interface MixerPresetEntry {
  volume: number;
  isMuted: boolean;
  enabled: boolean;
}

// Scene id (lower case) -> strip id ("mic", "slot1".."slot4", "bgm") -> entry.
export type MixerPresets = Record<string, Record<string, Partial<MixerPresetEntry>>>;

// The stored part of the Twitch settings; the stream key lives in the
// credential storage (a clear one left by an earlier run is still read).
export interface StoredTwitchSettings {
  channelName: string;
  customRtmpServer: string;
  streamKey?: string;
}

export interface SceneTransformOverride {
  enabled: boolean;
  customX: number;
  customY: number;
  width: number;
  height: number;
}

export interface OverlaySettings {
  enabled: boolean;
  templatePath: string;
  customX: number;
  customY: number;
  width: number;
  height: number;
  allowedScenes: string[];
  sceneTransforms?: Record<string, SceneTransformOverride>;
}

export interface ChatViewerSettings {
  fontScale: number;
  overlay: OverlaySettings;
}

export const DEFAULT_CHAT_VIEWER_SETTINGS: ChatViewerSettings = {
  fontScale: 1,
  overlay: {
    enabled: false,
    templatePath: "",
    customX: 1480,
    customY: 50,
    width: 400,
    height: 900,
    allowedScenes: ["MAIN"],
  },
};

export interface SettingsValues {
  obsIp: string;
  obsPort: string;
  obsPassword: string;
  obsAutoConnect: boolean;
  obsTargetBitrate: string;
  obsTargetFps: string;
  obsHotkey: string;
  youtubeStudioUrl: string;
  bgmRootPath: string;
  memoFontSize: MemoFontSize;
  lastStreamSession: boolean;
  activePlatform: Platform;
  sceneThumbnails: Record<string, string>;
  introAutoSwitch: boolean;
  outroAutoStop: boolean;
  mixerPresets: MixerPresets;
  twitchSettings: StoredTwitchSettings;
  chatViewer: ChatViewerSettings;
}

export type SettingsKey = keyof SettingsValues;

// What a key reads as when nothing usable is stored; "unset" texts read as "".
// `twitchSettings` has none: absent means no Twitch settings yet.
export type DefaultedSettingsKey = Exclude<SettingsKey, "twitchSettings">;

export const SETTINGS_DEFAULTS: Pick<SettingsValues, DefaultedSettingsKey> = {
  obsIp: "127.0.0.1",
  obsPort: "4455",
  obsPassword: "",
  obsAutoConnect: true,
  obsTargetBitrate: "6000",
  obsTargetFps: "60",
  obsHotkey: "",
  youtubeStudioUrl: "",
  bgmRootPath: "",
  memoFontSize: "sm",
  lastStreamSession: false,
  activePlatform: "youtube",
  sceneThumbnails: {},
  introAutoSwitch: false,
  outroAutoStop: false,
  mixerPresets: {},
  chatViewer: DEFAULT_CHAT_VIEWER_SETTINGS,
};

const oneOf =
  <T extends string>(allowed: readonly T[]) =>
  (value: unknown): value is T =>
    (allowed as readonly unknown[]).includes(value);
const text = (value: unknown): value is string => typeof value === "string" && value !== "";
const bool = (value: unknown): value is boolean => typeof value === "boolean";
const object = <T>(value: unknown): value is T => !!value && typeof value === "object" && !Array.isArray(value);

// Which stored values count; anything else reads as not stored. An empty
// text counts as not stored.
const IS_STORED: { [K in SettingsKey]: (value: unknown) => value is SettingsValues[K] } = {
  obsIp: text,
  obsPort: text,
  obsPassword: text,
  obsAutoConnect: bool,
  obsTargetBitrate: text,
  obsTargetFps: text,
  obsHotkey: text,
  youtubeStudioUrl: text,
  bgmRootPath: text,
  memoFontSize: oneOf(MEMO_FONT_SIZES),
  lastStreamSession: bool,
  activePlatform: oneOf(PLATFORMS),
  sceneThumbnails: object,
  introAutoSwitch: bool,
  outroAutoStop: bool,
  mixerPresets: object,
  twitchSettings: object,
  chatViewer: object,
};

type SettingsReader = Pick<Store, "get">;
type SettingsWriter = Pick<Store, "set">;

// The stored value of `key`, or undefined when none of its type is stored.
export async function readStoredSetting<K extends SettingsKey>(
  store: SettingsReader,
  key: K,
): Promise<SettingsValues[K] | undefined> {
  const value = await store.get<unknown>(key);
  return IS_STORED[key](value) ? value : undefined;
}

// The stored value of `key`, or its default.
export async function readSetting<K extends DefaultedSettingsKey>(
  store: SettingsReader,
  key: K,
): Promise<(typeof SETTINGS_DEFAULTS)[K]> {
  const stored = (await readStoredSetting(store, key)) as (typeof SETTINGS_DEFAULTS)[K] | undefined;
  return stored ?? SETTINGS_DEFAULTS[key];
}

// Sets `key` in memory; the caller saves the file.
export function writeSetting<K extends SettingsKey>(
  store: SettingsWriter,
  key: K,
  value: SettingsValues[K],
): Promise<void> {
  return store.set(key, value);
}

export function deleteSetting(store: Pick<Store, "delete">, key: SettingsKey): Promise<boolean> {
  return store.delete(key);
}
