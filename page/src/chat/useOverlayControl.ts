// The overlay half of the viewer lives in ./overlay.
export { useOverlayControl } from "./overlay/useOverlayControl";
