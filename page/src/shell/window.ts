import { listen, shellCall, type UnlistenFn } from "./core";

export interface PhysicalPosition {
  x: number;
  y: number;
}

export interface PhysicalSize {
  width: number;
  height: number;
}

export interface Monitor {
  name: string;
  position: PhysicalPosition;
  size: PhysicalSize;
  scaleFactor: number;
}

// The page's own window. Sizes and positions set are logical pixels; those
// read back are physical.
export const appWindow = {
  show: () => shellCall<void>("window", "show"),
  close: () => shellCall<void>("window", "close"),
  minimize: () => shellCall<void>("window", "minimize"),
  maximize: () => shellCall<void>("window", "maximize"),
  unmaximize: () => shellCall<void>("window", "unmaximize"),
  startDragging: () => shellCall<void>("window", "start_dragging"),
  setResizable: (value: boolean) => shellCall<void>("window", "set_resizable", { value }),
  setSize: (width: number, height: number) => shellCall<void>("window", "set_size", { width, height }),
  setPosition: (x: number, y: number) => shellCall<void>("window", "set_position", { x, y }),
  isMaximized: () => shellCall<boolean>("window", "is_maximized"),
  outerPosition: () => shellCall<PhysicalPosition>("window", "outer_position"),
  outerSize: () => shellCall<PhysicalSize>("window", "outer_size"),
  scaleFactor: () => shellCall<number>("window", "scale_factor"),
  currentMonitor: () => shellCall<Monitor | null>("window", "current_monitor"),
  onMoved: (handler: (position: PhysicalPosition) => void): Promise<UnlistenFn> =>
    listen<PhysicalPosition>("window:moved", (e) => handler(e.payload)),
  onResized: (handler: (size: PhysicalSize) => void): Promise<UnlistenFn> =>
    listen<PhysicalSize>("window:resized", (e) => handler(e.payload)),
};
