import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { formatScheduledTime } from "./scheduledTime";

describe("formatScheduledTime", () => {
  // Japan time is shown whatever zone the machine is set to.
  beforeEach(() => {
    vi.stubEnv("TZ", "UTC");
  });
  afterEach(() => {
    vi.unstubAllEnvs();
    vi.restoreAllMocks();
  });

  it.each([
    ["", "Not Set"],
    ["2026-01-01T20:00:00+09:00", "2026/01/01 20:00 (JST)"],
    ["2026-03-05T01:02:00Z", "2026/03/05 10:02 (JST)"],
    ["2026-12-31T23:30:00-05:00", "2027/01/01 13:30 (JST)"],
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
