// The page-drawn window frame: corner resize in a fixed 9:16 shape.
export const MIN_WINDOW_WIDTH = 360;
export const WINDOW_STATE_DEBOUNCE_MS = 300;
export const RESIZABLE_RESTORE_DELAY_MS = 150;
const ASPECT = 9 / 16;

export type Corner = "top-left" | "top-right" | "bottom-left" | "bottom-right";

export interface ResizeStart {
  screenX: number;
  width: number;
  height: number;
  x: number;
  y: number;
}

export interface WindowRect {
  width: number;
  height: number;
  // Absent: the position stays as it is (the bottom-right corner).
  position?: { x: number; y: number };
}

export function cornerResize(corner: Corner, start: ResizeStart, screenX: number): WindowRect {
  const dx = screenX - start.screenX;
  const left = corner === "top-left" || corner === "bottom-left";
  const top = corner === "top-left" || corner === "top-right";
  const width = Math.max(MIN_WINDOW_WIDTH, left ? start.width - dx : start.width + dx);
  const height = Math.round(width / ASPECT);
  if (corner === "bottom-right") return { width, height };
  return {
    width,
    height,
    position: {
      x: left ? start.x - (width - start.width) : start.x,
      y: top ? start.y - (height - start.height) : start.y,
    },
  };
}
