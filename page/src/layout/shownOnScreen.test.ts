import { describe, expect, it } from "vitest";
import { watchShown, type ShownObserver } from "./shownOnScreen";

// An observer whose reports the test sends.
function fakeObserver() {
  const live: { report: (entries: { isIntersecting: boolean }[]) => void; observed: unknown[]; gone: boolean }[] = [];
  const Observer = class {
    private readonly entry;
    constructor(report: (entries: { isIntersecting: boolean }[]) => void) {
      this.entry = { report, observed: [] as unknown[], gone: false };
      live.push(this.entry);
    }
    observe(element: Element) {
      this.entry.observed.push(element);
    }
    disconnect() {
      this.entry.gone = true;
    }
  } as ShownObserver;
  const first = () => {
    const entry = live[0];
    if (!entry) throw new Error("no observer was made");
    return entry;
  };
  return { Observer, first };
}

describe("watchShown", () => {
  it("reports the last of each batch of changes until stopped", () => {
    const { Observer, first } = fakeObserver();
    const seen: boolean[] = [];
    const element = {} as Element;
    const stop = watchShown(element, (shown) => seen.push(shown), Observer);
    expect(first().observed).toEqual([element]);
    const cases: [boolean[], boolean[]][] = [
      [[true], [true]],
      [
        [true, false],
        [true, false],
      ],
      [[], [true, false]],
      [
        [false, true],
        [true, false, true],
      ],
    ];
    for (const [batch, expected] of cases) {
      first().report(batch.map((isIntersecting) => ({ isIntersecting })));
      expect(seen).toEqual(expected);
    }
    stop();
    expect(first().gone).toBe(true);
  });

  it("counts the element as shown without an observer", () => {
    const seen: boolean[] = [];
    watchShown({} as Element, (shown) => seen.push(shown), null);
    expect(seen).toEqual([true]);
  });
});
