import { useCallback, useEffect, useRef, useState } from "react";
import { appWindow, type Monitor } from "../shell/window";
import {
  cornerResize,
  RESIZABLE_RESTORE_DELAY_MS,
  WINDOW_STATE_DEBOUNCE_MS,
  type Corner,
  type MonitorArea,
} from "./frame";

function logicalArea(monitor: Monitor | null): MonitorArea | undefined {
  if (!monitor) return undefined;
  const scale = monitor.scaleFactor || 1;
  return {
    x: monitor.position.x / scale,
    y: monitor.position.y / scale,
    width: monitor.size.width / scale,
    height: monitor.size.height / scale,
  };
}

// The page-drawn frame: window flags, maximize, title-bar drag, corner resize.
export function useWindowFrame() {
  const [portrait, setPortrait] = useState(false);
  const [maximized, setMaximized] = useState(false);
  const normalSize = useRef({ width: 1080, height: 1920 });

  const checkWindowState = useCallback(async () => {
    try {
      setPortrait(window.screen.height > window.screen.width);
      const isMax = await appWindow.isMaximized();
      setMaximized(isMax);
      if (!isMax) {
        const [size, scale] = await Promise.all([appWindow.outerSize(), appWindow.scaleFactor()]);
        normalSize.current = { width: size.width / scale, height: size.height / scale };
      }
    } catch (error) {
      console.error("Failed to check monitor state", error);
    }
  }, []);

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const debounced = () => {
      clearTimeout(timer);
      timer = setTimeout(checkWindowState, WINDOW_STATE_DEBOUNCE_MS);
    };
    void checkWindowState();
    const removals = [appWindow.onMoved(debounced), appWindow.onResized(debounced)];
    return () => {
      clearTimeout(timer);
      for (const removal of removals) removal.then((unlisten) => unlisten()).catch(() => {});
    };
  }, [checkWindowState]);

  const toggleMaximize = useCallback(
    async (failureText = "Failed to toggle maximize:") => {
      if (!portrait) return;
      try {
        await appWindow.setResizable(true);
        if (maximized) await appWindow.unmaximize();
        else await appWindow.maximize();
        setTimeout(() => appWindow.setResizable(false).catch(() => {}), RESIZABLE_RESTORE_DELAY_MS);
        setMaximized(!maximized);
      } catch (error) {
        console.error(failureText, error);
        appWindow.setResizable(false).catch(() => {});
      }
    },
    [portrait, maximized],
  );

  const onTitleBarMouseDown = useCallback(
    async (event: React.MouseEvent) => {
      if (event.button !== 0 || event.detail > 1 || (event.target as HTMLElement).closest("button")) return;
      if (maximized) {
        try {
          const ratio = event.clientX / window.innerWidth;
          await appWindow.setResizable(true);
          await appWindow.unmaximize();
          await appWindow.setPosition(event.screenX - normalSize.current.width * ratio, event.screenY - event.clientY);
          setTimeout(() => appWindow.setResizable(false).catch(() => {}), RESIZABLE_RESTORE_DELAY_MS);
          setMaximized(false);
        } catch (error) {
          console.error("Failed to unmaximize before dragging", error);
        }
      }
      try {
        await appWindow.startDragging();
      } catch (error) {
        console.error("Failed to start dragging", error);
      }
    },
    [maximized],
  );

  const startCornerResize = useCallback(async (corner: Corner, event: React.MouseEvent) => {
    event.preventDefault();
    const screenX = event.screenX;
    const width = window.innerWidth;
    const height = window.innerHeight;
    let position = { x: 0, y: 0 };
    let monitor: MonitorArea | undefined;
    try {
      const [outer, scale, current] = await Promise.all([
        appWindow.outerPosition(),
        appWindow.scaleFactor(),
        appWindow.currentMonitor(),
      ]);
      position = { x: outer.x / scale, y: outer.y / scale };
      monitor = logicalArea(current);
    } catch (error) {
      console.error("Resize failed", error);
      return;
    }
    let frame = 0;
    const onMove = (move: MouseEvent) => {
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(async () => {
        const rect = cornerResize(corner, { screenX, width, height, ...position }, move.screenX, monitor);
        try {
          await appWindow.setSize(rect.width, rect.height);
          if (rect.position) await appWindow.setPosition(rect.position.x, rect.position.y);
        } catch (error) {
          console.error("Resize failed", error);
        }
      });
    };
    const onUp = () => {
      cancelAnimationFrame(frame);
      window.removeEventListener("mousemove", onMove);
      window.removeEventListener("mouseup", onUp);
    };
    window.addEventListener("mousemove", onMove);
    window.addEventListener("mouseup", onUp);
  }, []);

  return { portrait, maximized, toggleMaximize, onTitleBarMouseDown, startCornerResize };
}
