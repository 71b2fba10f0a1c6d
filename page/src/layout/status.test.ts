import { describe, expect, it } from "vitest";
import { INITIAL_OBS_STATS } from "../obs/health";
import { healthView, micMeterWidth, networkView, RENDER_WARN_TONE, sameCell, statusView } from "./status";

describe("MIC bar", () => {
  it("follows the loudest channel value with the 0.3 curve", () => {
    expect(micMeterWidth([[0.001]], true)).toBeCloseTo(12.59, 1);
    expect(micMeterWidth([[0.2, 0.001], [0.5]], true)).toBeCloseTo(Math.pow(0.5, 0.3) * 100, 5);
    expect(micMeterWidth([[2]], true)).toBe(100);
    expect(micMeterWidth([], true)).toBe(0);
    expect(micMeterWidth([[1]], false)).toBe(0);
  });
});

describe("status cells", () => {
  // OBS's last figures during a stream and a recording, with health warnings.
  const last = {
    isStreaming: true,
    isRecording: true,
    obsStats: { renderHealth: 80, encodeHealth: 60, networkHealth: 50, currentBitrate: 4321.4, micActive: false },
  };

  const offline = {
    mic: { text: "OFFLINE", tone: "idle", barTone: "alarm" },
    network: { text: "", tone: "live", percent: 0, pulse: false },
    encode: { text: "--", tone: "idle", percent: 0 },
    render: { text: "--", tone: "idle", percent: 0 },
    streaming: false,
    recording: false,
  };
  it.each([
    [
      "connected, OBS's figures with their warnings",
      { isConnected: true, ...last },
      {
        mic: { text: "MUTE", tone: "alarm", barTone: "alarm" },
        network: { text: "4321k", tone: "alarm", percent: 50, pulse: true },
        encode: { text: "WARN", tone: "alarm", percent: 60 },
        render: { text: "WARN", tone: "caution", percent: 80 },
        streaming: true,
        recording: true,
      },
    ],
    ["disconnected after OBS went away mid-stream, no live value", { isConnected: false, ...last }, offline],
    [
      "disconnected before OBS was ever connected, no live value",
      { isConnected: false, isStreaming: false, isRecording: false, obsStats: INITIAL_OBS_STATS },
      offline,
    ],
  ])("%s", (_name, figures, view) => {
    expect(statusView(figures)).toEqual(view);
  });

  it.each([
    [{ micActive: true, networkHealth: 75, encodeHealth: 90, renderHealth: 90 }, false, "OK"],
    [{ micActive: true, networkHealth: 100, encodeHealth: 100, renderHealth: 100 }, true, "0k"],
  ])("connected and healthy (%j, streaming %s) is all green", (stats, isStreaming, network) => {
    const view = statusView({
      isConnected: true,
      isStreaming,
      isRecording: false,
      obsStats: { ...INITIAL_OBS_STATS, ...stats },
    });
    expect(view.mic).toEqual({ text: "ACTIVE", tone: "live", barTone: "live" });
    expect(view.network).toMatchObject({ text: network, tone: "live", pulse: false });
    expect([view.encode, view.render].map((cell) => [cell.text, cell.tone])).toEqual([
      ["OK", "live"],
      ["OK", "live"],
    ]);
  });
});

describe("status cell bars", () => {
  it("show whole percent, so a figure that wanders below one leaves its cell alone", () => {
    const at = (renderHealth: number) => healthView(true, renderHealth, RENDER_WARN_TONE);
    expect(at(99.62).percent).toBe(100);
    expect(sameCell(at(99.62), at(99.81))).toBe(true);
    expect(sameCell(at(99.4), at(99.62))).toBe(false);
    expect(sameCell(at(90.2), at(89.9))).toBe(false);
    const network = (networkHealth: number) => networkView(true, true, { networkHealth, currentBitrate: 2500.2 });
    expect(network(80.3).percent).toBe(80);
    expect(sameCell(network(80.3), network(80.1))).toBe(true);
    expect(sameCell(network(80.3), networkView(true, true, { networkHealth: 80.3, currentBitrate: 2600 }))).toBe(false);
  });
});
