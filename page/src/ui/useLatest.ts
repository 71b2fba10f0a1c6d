import { useLayoutEffect, useRef } from "react";

// The value of the latest committed render, for event handlers, timers and
// logic objects that call back later. Written after each commit, never while rendering.
export function useLatest<T>(value: T): { readonly current: T } {
  const latest = useRef(value);
  useLayoutEffect(() => {
    latest.current = value;
  });
  return latest;
}
