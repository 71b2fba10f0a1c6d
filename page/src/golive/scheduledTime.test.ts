import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { formatScheduledTime } from "./scheduledTime";

describe("formatScheduledTime", () => {
  // The machine's local zone is the one shown.
  beforeEach(() => {
    vi.stubEnv("TZ", "Asia/Tokyo");
  });
  afterEach(() => {
    vi.unstubAllEnvs();
    vi.restoreAllMocks();
  });

  it.each([
    ["", "Not Set"],
    ["2026-01-01T20:00:00+09:00", "2026/01/01 20:00 (JST)"],
    ["2026-03-05T01:02:00Z", "2026/03/05 10:02 (JST)"],
    ["next friday", "Invalid Date (JST)"],
  ])("shows %j as %j", (text, shown) => {
    expect(formatScheduledTime(text)).toBe(shown);
  });

  it("shows the text itself when the formatter throws", () => {
    vi.spyOn(Date.prototype, "toLocaleString").mockImplementation(() => {
      throw new RangeError("no locale data");
    });
    expect(formatScheduledTime("2026-01-01T20:00:00+09:00")).toBe("2026-01-01T20:00:00+09:00");
  });
});
