// The viewer's settings under `chatViewer` in settings.json.
import { DEFAULT_CHAT_VIEWER_SETTINGS, type ChatViewerSettings } from "../settings/keys";
import type { SettingsStore } from "../settings/settingsStore";

// The defaults with the stored fields over them, the overlay merged one level down.
export function mergeChatSettings(stored: Partial<ChatViewerSettings>): ChatViewerSettings {
  return {
    ...DEFAULT_CHAT_VIEWER_SETTINGS,
    ...stored,
    overlay: { ...DEFAULT_CHAT_VIEWER_SETTINGS.overlay, ...stored.overlay },
  };
}

const merged = new WeakMap<object, ChatViewerSettings>();

// The stored settings merged over the defaults, or null when none are stored;
// the same stored value gives the same object.
export function loadChatSettings(store: Pick<SettingsStore, "stored">): ChatViewerSettings | null {
  const stored = store.stored("chatViewer");
  if (!stored) return null;
  let settings = merged.get(stored);
  if (!settings) merged.set(stored, (settings = mergeChatSettings(stored)));
  return settings;
}

export function storeChatSettings(store: Pick<SettingsStore, "set">, settings: ChatViewerSettings): Promise<void> {
  return store.set("chatViewer", settings);
}
