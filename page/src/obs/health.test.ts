import { describe, expect, it } from "vitest";
import {
  INITIAL_OBS_STATS,
  INITIAL_POLL_SAMPLE,
  nextHealth,
  parseTargetBitrate,
  type ObsStats,
  type PollReading,
  type PollSample,
} from "./health";

const reading = (over: Partial<PollReading> = {}): PollReading => ({
  now: 10_500,
  renderTotalFrames: 1000,
  renderSkippedFrames: 0,
  outputSkippedFrames: 0,
  streamActive: false,
  outputBytes: 0,
  micActive: true,
  ...over,
});
const sample = (over: Partial<PollSample> = {}): PollSample => ({
  timestamp: 10_000,
  renderSkipped: 0,
  encodeSkipped: 0,
  totalFrames: 1000,
  outputBytes: 0,
  ...over,
});
const stats = (over: Partial<ObsStats> = {}): ObsStats => ({ ...INITIAL_OBS_STATS, ...over });

describe("nextHealth", () => {
  const cases: {
    name: string;
    old: ObsStats;
    previous: PollSample;
    reading: PollReading;
    expected: Partial<ObsStats>;
  }[] = [
    {
      name: "first cycle while streaming: render and encode 100, network old x 0.8 + 20, no bitrate",
      old: stats({ renderHealth: 40, encodeHealth: 40, networkHealth: 50 }),
      previous: INITIAL_POLL_SAMPLE,
      reading: reading({ streamActive: true, outputBytes: 9_000_000, renderSkippedFrames: 500 }),
      expected: { renderHealth: 100, encodeHealth: 100, networkHealth: 60, currentBitrate: 0 },
    },
    {
      name: "no frame rendered since the last cycle counts as healthy",
      old: stats({ renderHealth: 80, encodeHealth: 60 }),
      previous: sample({ totalFrames: 1000, renderSkipped: 0 }),
      reading: reading({ renderTotalFrames: 1000, renderSkippedFrames: 30, outputSkippedFrames: 30 }),
      expected: { renderHealth: 90, encodeHealth: 80 },
    },
    {
      name: "skipped frames of render and output are set against the rendered frames",
      old: stats(),
      previous: sample({ totalFrames: 1000, renderSkipped: 10, encodeSkipped: 5 }),
      reading: reading({ renderTotalFrames: 1060, renderSkippedFrames: 16, outputSkippedFrames: 8 }),
      expected: { renderHealth: 95, encodeHealth: 97.5 },
    },
    {
      name: "more skipped than rendered floors at 0",
      old: stats({ renderHealth: 0 }),
      previous: sample(),
      reading: reading({ renderTotalFrames: 1010, renderSkippedFrames: 50 }),
      expected: { renderHealth: 0 },
    },
    {
      name: "bitrate over the elapsed time, network against the target",
      old: stats({ networkHealth: 100 }),
      previous: sample({ outputBytes: 1_000_000 }),
      reading: reading({ streamActive: true, outputBytes: 1_250_000 }),
      expected: { currentBitrate: 4000, networkHealth: 100 * 0.8 + (4000 / 6000) * 100 * 0.2 },
    },
    {
      name: "a bitrate above the target caps the network at 100",
      old: stats({ networkHealth: 50 }),
      previous: sample({ outputBytes: 0 }),
      reading: reading({ streamActive: true, outputBytes: 1_000_000 }),
      expected: { currentBitrate: 16_000, networkHealth: 60 },
    },
    {
      name: "not streaming: network 100 and no bitrate",
      old: stats({ networkHealth: 30, currentBitrate: 5000 }),
      previous: sample({ outputBytes: 0 }),
      reading: reading({ streamActive: false, outputBytes: 1_000_000 }),
      expected: { networkHealth: 100, currentBitrate: 0 },
    },
    {
      name: "no time elapsed: nothing measured, still smoothed",
      old: stats({ renderHealth: 60 }),
      previous: sample({ timestamp: 10_500, renderSkipped: 0 }),
      reading: reading({ now: 10_500, renderTotalFrames: 2000, renderSkippedFrames: 1000 }),
      expected: { renderHealth: 80 },
    },
    {
      name: "the mic state is taken as read",
      old: stats({ micActive: true }),
      previous: sample(),
      reading: reading({ micActive: false }),
      expected: { micActive: false },
    },
  ];
  it.each(cases)("$name", ({ old, previous, reading, expected }) => {
    const { stats } = nextHealth(old, previous, reading, 6000);
    for (const [key, value] of Object.entries(expected))
      expect(stats[key as keyof ObsStats], key).toBeCloseTo(value as number, 6);
  });

  it("keeps this cycle's counters as the next sample, with absent output bytes as 0", () => {
    const next = nextHealth(
      stats(),
      sample(),
      reading({
        now: 12_000,
        renderTotalFrames: 7,
        renderSkippedFrames: 3,
        outputSkippedFrames: 2,
        outputBytes: undefined,
      }),
      6000,
    );
    expect(next.sample).toEqual({
      timestamp: 12_000,
      totalFrames: 7,
      renderSkipped: 3,
      encodeSkipped: 2,
      outputBytes: 0,
    });
  });
});

describe("parseTargetBitrate", () => {
  it.each([
    ["6000", 6000],
    ["2500", 2500],
    ["4500.9", 4500],
    ["", 6000],
    ["fast", 6000],
    ["0", 6000],
    ["-100", 6000],
  ])("%j is %d kbit/s", (text, expected) => expect(parseTargetBitrate(text)).toBe(expected));
});
