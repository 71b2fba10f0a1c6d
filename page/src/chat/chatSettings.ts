// The viewer's settings under `chatViewer` in settings.json.
import {
  DEFAULT_CHAT_VIEWER_SETTINGS,
  readStoredSetting,
  writeSetting,
  type ChatViewerSettings,
} from "../settings/keys";
import type { Store } from "../shell/store";

// The defaults with the stored fields over them, the overlay merged one level down.
export function mergeChatSettings(stored: Partial<ChatViewerSettings>): ChatViewerSettings {
  return {
    ...DEFAULT_CHAT_VIEWER_SETTINGS,
    ...stored,
    overlay: { ...DEFAULT_CHAT_VIEWER_SETTINGS.overlay, ...stored.overlay },
  };
}

// The stored settings merged over the defaults, or null when none are stored.
export async function loadChatSettings(store: Pick<Store, "get">): Promise<ChatViewerSettings | null> {
  const stored = await readStoredSetting(store, "chatViewer");
  return stored ? mergeChatSettings(stored) : null;
}

export async function storeChatSettings(store: Pick<Store, "set" | "save">, settings: ChatViewerSettings) {
  await writeSetting(store, "chatViewer", settings);
  await store.save();
}
