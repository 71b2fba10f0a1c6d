import type { ChatViewerShared, OverlayControl } from "./shared";

const IDLE: OverlayControl = { status: "", toggleOverlay: () => {}, openOverlaySettings: () => {}, dialog: null };

// The overlay half is not built yet: its controls show and do nothing.
export function useOverlayControl(_shared: ChatViewerShared): OverlayControl {
  return IDLE;
}
