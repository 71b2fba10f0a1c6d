import { describe, expect, it } from "vitest";
import {
  isStaleReport,
  progressPercent,
  reportedPosition,
  resumeOffset,
  resyncedClock,
  shownPosition,
  unbasedClock,
} from "./clock";

// A clock based at 10 s, 5 s before `now`.
const NOW = 100_000;
const estimatingTen = { basePosition: 5, baseTime: NOW - 5000, based: true };

describe("a meter report against the clock", () => {
  it.each([
    ["a busy meter's 0.2 while the clock says 10 s is ignored", estimatingTen, 0.2, 180, null],
    ["a 0 report while the clock is not based is taken", unbasedClock(10, NOW), 0, 180, 0],
    ["0.2 within the first 1.5 s is taken", { basePosition: 0, baseTime: NOW - 1000, based: true }, 0.2, 180, 0.2],
    ["a repeated 60 s track at 130 s is at 10 s", estimatingTen, 130, 60, 10, true],
    ["a repeated 60 s track at 60 s starts its second pass", unbasedClock(59.9, NOW), 60, 60, 0, true],
    ["a 10 s track played once at 10 s is at its end", estimatingTen, 10, 10, 10],
    ["a 10 s track played once at 10.1 s (a longer decoding) is at its end", estimatingTen, 10.1, 10, 10],
    ["a track without a duration is not wrapped", unbasedClock(0, NOW), 3.5, 0, 3.5],
    ["a missing position reads as 0", unbasedClock(0, NOW), undefined, 180, 0],
    ["a position that is not a number reads as 0", unbasedClock(0, NOW), NaN, 180, 0],
  ])("%s", (_, clock, pos, duration, expected, repeats = false) => {
    expect(reportedPosition(clock, pos, duration, NOW, repeats)).toBe(expected);
  });

  it.each([
    ["10.2 against 10 s leaves the clock alone", 10.2, estimatingTen],
    ["10.4 against 10 s re-bases it", 10.4, { basePosition: 10.4, baseTime: NOW, based: true }],
    ["9.6 against 10 s re-bases it", 9.6, { basePosition: 9.6, baseTime: NOW, based: true }],
  ])("%s", (_, p, clock) => expect(resyncedClock(estimatingTen, p, NOW)).toEqual(clock));

  it("bases a clock that is not based on its first report", () => {
    expect(resyncedClock(unbasedClock(10, NOW), 10, NOW)).toEqual({ basePosition: 10, baseTime: NOW, based: true });
  });
});

describe("what the progress bar shows", () => {
  it("runs on from the base and stops at the end of the track", () => {
    expect(shownPosition(estimatingTen, 180, NOW)).toBe(10);
    expect(shownPosition(estimatingTen, 8, NOW)).toBe(8);
    expect(progressPercent(45, 180)).toBe(25);
  });

  it("fills a track without a duration after one second, its time held at 1 s", () => {
    const started = unbasedClock(0, NOW - 2500);
    expect(shownPosition(started, 0, NOW)).toBe(1);
    expect(progressPercent(shownPosition(started, 0, NOW), 0)).toBe(100);
  });

  it("never runs backwards before its base time", () => {
    expect(shownPosition(unbasedClock(4, NOW + 1000), 180, NOW)).toBe(4);
  });
});

describe("where the main scene's music resumes", () => {
  it.each([
    ["30 s in, back 20 s later", { position: 30, duration: 180, timestamp: NOW - 20_000 }, 50],
    ["past the end, wrapped", { position: 170, duration: 180, timestamp: NOW - 20_000 }, 10],
    ["a track of no length", { position: 0, duration: 0, timestamp: NOW - 1500 }, 0.5],
    ["a position that is not a number", { position: NaN, duration: 180, timestamp: NOW }, 0],
  ])("%s: %s s", (_, point, offset) => expect(resumeOffset(point, NOW)).toBeCloseTo(offset, 9));
});

describe("reports of the track before, just after a start", () => {
  const mark = { position: 0, at: NOW - 200 };
  it.each([
    ["the ended track's 179.9 s, 0.2 s after a start from 0", mark, 179.9, 180, NOW, true],
    ["the new track's 0.15 s", mark, 0.15, 180, NOW, false],
    ["a resumed track's 42.3 s after a start at 42 s", { position: 42, at: NOW - 200 }, 42.3, 180, NOW, false],
    ["a far report 2 s after the start", mark, 179.9, 180, NOW + 1800, false],
    ["any report without a start mark", null, 179.9, 180, NOW, false],
  ])("%s: stale %s", (_, start, p, duration, now, stale) => {
    expect(isStaleReport(start, p, duration, now)).toBe(stale);
  });
});
