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

// A monitor's area in logical pixels.
export interface MonitorArea {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface WindowRect {
  width: number;
  height: number;
  // Absent: the position stays as it is (the bottom-right corner).
  position?: { x: number; y: number };
}

// The widest the window may grow from this corner with its title bar still on
// the monitor: the top edge below the monitor's top, both ends inside its sides.
function widestOnMonitor(left: boolean, top: boolean, start: ResizeStart, monitor: MonitorArea): number {
  const across = left ? start.x + start.width - monitor.x : monitor.x + monitor.width - start.x;
  const down = top ? Math.floor((start.y + start.height - monitor.y) * ASPECT) : Infinity;
  // A window already past an edge may shrink, but not grow further past it.
  return Math.max(start.width, Math.min(across, down));
}

// The window's new size (and position) for the cursor at screenX; with a
// monitor given, the drag stops where the title bar would leave it.
export function cornerResize(corner: Corner, start: ResizeStart, screenX: number, monitor?: MonitorArea): WindowRect {
  const dx = screenX - start.screenX;
  const left = corner === "top-left" || corner === "bottom-left";
  const top = corner === "top-left" || corner === "top-right";
  const wanted = left ? start.width - dx : start.width + dx;
  const widest = monitor ? widestOnMonitor(left, top, start, monitor) : Infinity;
  const width = Math.max(MIN_WINDOW_WIDTH, Math.min(wanted, widest));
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
