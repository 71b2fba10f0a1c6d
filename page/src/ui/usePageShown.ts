// Whether the page is on screen: false while its window is minimized or hidden.
import { useSyncExternalStore } from "react";

function subscribe(changed: () => void): () => void {
  document.addEventListener("visibilitychange", changed);
  return () => document.removeEventListener("visibilitychange", changed);
}

const shown = () => document.visibilityState !== "hidden";
// Rendered outside a window (to markup), the page counts as shown.
const shownOutsideWindow = () => true;

export function usePageShown(): boolean {
  return useSyncExternalStore(subscribe, shown, shownOutsideWindow);
}
