// Whether an element has a box on screen: a tab panel that is not selected
// is display: none, and what only draws into it can rest meanwhile.
import { useEffect, useState, type RefObject } from "react";

// The part of IntersectionObserver used here (tests pass a fake).
export type ShownObserver = new (report: (entries: { isIntersecting: boolean }[]) => void) => {
  observe(element: Element): void;
  disconnect(): void;
};

// Reports `changed(shown)` once at the start and at every change; answers the stop.
// Without an observer the element counts as shown, so nothing stops drawing.
export function watchShown(
  element: Element,
  changed: (shown: boolean) => void,
  Observer: ShownObserver | null = globalThis.IntersectionObserver ?? null,
): () => void {
  if (!Observer) {
    changed(true);
    return () => {};
  }
  const observer = new Observer((entries) => {
    const last = entries.at(-1);
    if (last) changed(last.isIntersecting);
  });
  observer.observe(element);
  return () => observer.disconnect();
}

// Whether the element of `ref` is on screen, following it from mount on.
export function useShownOnScreen(ref: RefObject<Element | null>): boolean {
  const [shown, setShown] = useState(true);
  useEffect(() => {
    const element = ref.current;
    return element ? watchShown(element, setShown) : undefined;
  }, [ref]);
  return shown;
}
