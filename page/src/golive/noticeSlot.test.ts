import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NoticeSlot } from "./noticeSlot";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("the tab's notice slot", () => {
  it("shows one notice at a time, a new one replacing the one shown and its time", () => {
    const slot = new NoticeSlot();
    const seen: (string | null)[] = [];
    slot.subscribe(() => seen.push(slot.getText()));
    slot.show("VIEWER URL UPDATED", 3_000);
    vi.advanceTimersByTime(1_000);
    slot.show("PRESET CLEARED (PAUSE)", 2_000);
    // The first notice's time would end here; the second stays its own 2 s.
    vi.advanceTimersByTime(1_999);
    expect(slot.getText()).toBe("PRESET CLEARED (PAUSE)");
    vi.advanceTimersByTime(1);
    expect(slot.getText()).toBeNull();
    expect(seen).toEqual(["VIEWER URL UPDATED", "PRESET CLEARED (PAUSE)", null]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("leaves nothing to wake once disposed", () => {
    const slot = new NoticeSlot();
    slot.show("MIXER PRESET SAVED (INTRO)", 2_000);
    slot.dispose();
    expect(vi.getTimerCount()).toBe(0);
  });
});
