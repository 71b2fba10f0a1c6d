// Whether an element has a box on screen: a tab panel that is not selected
// is display: none, and what only draws into it can rest meanwhile.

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
