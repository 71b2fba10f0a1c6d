// Status figures of the main window shell, and what the status cells show.
// Disconnected, nothing that was live stays on show: OBS's last figures,
// levels and output states are no longer true.
import type { ObsStats } from "../obs/health";

export const MIC_METER_EXPONENT = 0.3;

// The MIC bar's width in percent for one meter event's Mic/Aux input.
export function micMeterWidth(levels: number[][], micActive: boolean): number {
  if (!micActive) return 0;
  let peak = 0;
  for (const channel of levels) for (const value of channel) peak = Math.max(peak, value);
  return Math.min(100, Math.pow(peak, MIC_METER_EXPONENT) * 100);
}

// green, red, amber, dim
export type Tone = "live" | "alarm" | "caution" | "idle";

export interface CellView {
  text: string;
  tone: Tone;
  // The bar's width in whole percent: a bar a few hundred pixels long shows
  // nothing finer, and a health figure that wanders below a percent then
  // leaves its cell as it is.
  percent: number;
}

// Whether two views of a cell show the same.
export function sameCell<T extends CellView>(a: T, b: T): boolean {
  return (Object.keys(a) as (keyof T)[]).every((key) => Object.is(a[key], b[key]));
}

export interface StatusView {
  mic: Omit<CellView, "percent"> & { barTone: Tone };
  network: CellView & { pulse: boolean };
  encode: CellView;
  render: CellView;
  // The lamps of the stream and record buttons.
  streaming: boolean;
  recording: boolean;
}

export interface LinkFigures {
  isConnected: boolean;
  isStreaming: boolean;
  isRecording: boolean;
  obsStats: ObsStats;
}

const HEALTH_WARN_BELOW = 90;
const NETWORK_BAD_BELOW = 75;

// WARN below 90 %, else OK; "--" while disconnected.
export function healthView(isConnected: boolean, value: number, warnTone: Tone): CellView {
  if (!isConnected) return { text: "--", tone: "idle", percent: 0 };
  const warn = value < HEALTH_WARN_BELOW;
  return { text: warn ? "WARN" : "OK", tone: warn ? warnTone : "live", percent: Math.round(value) };
}

// The ENCODE cell warns in red, the RENDER cell in amber.
export const ENCODE_WARN_TONE: Tone = "alarm";
export const RENDER_WARN_TONE: Tone = "caution";

export function micView(isConnected: boolean, micActive: boolean): StatusView["mic"] {
  const micLive = isConnected && micActive;
  return {
    text: isConnected ? (micActive ? "ACTIVE" : "MUTE") : "OFFLINE",
    tone: !isConnected ? "idle" : micLive ? "live" : "alarm",
    barTone: micLive ? "live" : "alarm",
  };
}

export function networkView(
  isConnected: boolean,
  isStreaming: boolean,
  { networkHealth, currentBitrate }: Pick<ObsStats, "networkHealth" | "currentBitrate">,
): StatusView["network"] {
  const networkBad = isConnected && networkHealth < NETWORK_BAD_BELOW;
  const streaming = isConnected && isStreaming;
  return {
    text: !isConnected ? "" : streaming ? `${Math.round(currentBitrate)}k` : "OK",
    tone: networkBad ? "alarm" : "live",
    percent: isConnected ? Math.round(networkHealth) : 0,
    pulse: networkBad,
  };
}

export function statusView({ isConnected, isStreaming, isRecording, obsStats: stats }: LinkFigures): StatusView {
  return {
    mic: micView(isConnected, stats.micActive),
    network: networkView(isConnected, isStreaming, stats),
    encode: healthView(isConnected, stats.encodeHealth, ENCODE_WARN_TONE),
    render: healthView(isConnected, stats.renderHealth, RENDER_WARN_TONE),
    streaming: isConnected && isStreaming,
    recording: isConnected && isRecording,
  };
}
