import { describe, expect, it } from "vitest";
import { SharedTexts } from "./sharedTexts";

describe("SharedTexts", () => {
  it("answers each text unchanged and keeps no more than its limit, however many differ", () => {
    const texts = new SharedTexts(100);
    const seen: number[] = [];
    for (let i = 0; i < 1000; i++) {
      const text = `viewer${i % 250}`;
      expect(texts.of(text)).toBe(text);
      seen.push(texts.size);
    }
    expect(Math.max(...seen)).toBe(100);
  });

  it("holds a text seen again once", () => {
    const texts = new SharedTexts(100);
    for (const text of ["twitch", "#1e90ff", "twitch", "", "#1e90ff", ""]) texts.of(text);
    expect(texts.size).toBe(3);
  });
});
