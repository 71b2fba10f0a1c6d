import { describe, expect, it } from "vitest";
import { micMeterWidth } from "./status";

describe("MIC bar", () => {
  it("follows the loudest channel value with the 0.3 curve", () => {
    expect(micMeterWidth([[0.001]], true)).toBeCloseTo(12.59, 1);
    expect(micMeterWidth([[0.2, 0.001], [0.5]], true)).toBeCloseTo(Math.pow(0.5, 0.3) * 100, 5);
    expect(micMeterWidth([[2]], true)).toBe(100);
    expect(micMeterWidth([], true)).toBe(0);
    expect(micMeterWidth([[1]], false)).toBe(0);
  });
});
