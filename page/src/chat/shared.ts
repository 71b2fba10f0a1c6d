// What the chat list half of the viewer shares with its overlay half.
import type { ReactNode } from "react";
import type { Platform } from "../events";
import type { ChatViewerSettings } from "../settings/keys";

export interface ChatViewerShared {
  settings: ChatViewerSettings;
  // Always the latest settings, for event handlers and timers.
  latestSettings: { readonly current: ChatViewerSettings };
  platform: Platform;
  // The live-chat address of the followed video; "" when none is followed.
  chatUrl: string;
  // The active profile's address ("" without one).
  streamUrl: string;
  saveChatSettings(settings: ChatViewerSettings): Promise<void>;
  // Takes the settings into memory only; the caller stores them.
  applyChatSettings(settings: ChatViewerSettings): void;
}

// The overlay half's controls, shown in the viewer's overlay panel.
export interface OverlayControl {
  status: string;
  toggleOverlay(): void;
  openOverlaySettings(): void;
  // The settings dialog's layer over the whole viewer, or null.
  dialog: ReactNode;
}

export interface ActiveStream {
  streamUrl: string;
  isFixedKey: boolean;
}
