// What the chat list half of the viewer shares with its overlay half.
import type { ReactNode } from "react";
import type { ChatViewerSettings, Platform } from "../settings/keys";

export interface ChatViewerShared {
  settings: ChatViewerSettings;
  // Always the latest settings, for event handlers and timers.
  latestSettings(): ChatViewerSettings;
  platform: Platform;
  // The live-chat address of the followed video; "" when none is followed.
  chatUrl: string;
  // The active profile's address ("" without one).
  streamUrl: string;
  // Shows the settings at once and stores them; a failed save is logged and
  // the stored settings are shown again.
  saveChatSettings(settings: ChatViewerSettings): Promise<void>;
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
