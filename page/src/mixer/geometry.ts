// Where pointer positions land on a fader track and where the preset menu opens.
import { clampPercent } from "./strips";

export interface TrackBox {
  top: number;
  height: number;
}

// The fader value under a pointer: 100 at the track's top, 0 at its bottom.
export function faderValueAt(pointerY: number, track: TrackBox): number {
  if (!(track.height > 0)) return 0;
  return clampPercent(100 - ((pointerY - track.top) / track.height) * 100);
}

export const PRESET_MENU_ROOM = { width: 250, height: 150 };

// The menu opens at the pointer but never runs past the window's right or bottom edge.
export function presetMenuPosition(
  x: number,
  y: number,
  windowWidth: number,
  windowHeight: number,
): { top: number; left: number } {
  return {
    top: Math.min(y, windowHeight - PRESET_MENU_ROOM.height),
    left: Math.min(x, windowWidth - PRESET_MENU_ROOM.width),
  };
}
