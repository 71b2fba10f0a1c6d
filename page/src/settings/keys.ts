// The keys of the store files with their types and defaults, and the typed
// way to read and write them. Every key of settings.json is listed here, also
// those of features that other parts of the page own. The page reads and
// writes them through the settings store (settingsStore.ts).

export const SETTINGS_FILE = "settings.json";
export const TRACK_FILE = "track.json";
export const PROFILES_FILE = "profiles.json";

// The streaming platform the main window follows.
export const PLATFORMS = ["youtube", "twitch"] as const;
export type Platform = (typeof PLATFORMS)[number];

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

export const SETTINGS_KEYS = Object.keys(IS_STORED) as SettingsKey[];

// Whether `value`, as read from the file, counts as stored for `key`.
export function isStoredSetting<K extends SettingsKey>(key: K, value: unknown): value is SettingsValues[K] {
  return IS_STORED[key](value);
}
