// Health figures of one poll cycle, smoothed against the previous ones.
import { SETTINGS_DEFAULTS } from "../settings/keys";

export interface ObsStats {
  renderHealth: number; // percent
  encodeHealth: number; // percent
  networkHealth: number; // percent
  currentBitrate: number; // kbit/s
  micActive: boolean;
}

export const INITIAL_OBS_STATS: ObsStats = {
  renderHealth: 100,
  encodeHealth: 100,
  networkHealth: 100,
  currentBitrate: 0,
  micActive: true,
};

// The counters of the previous cycle; timestamp 0 means none yet.
export interface PollSample {
  timestamp: number; // ms of the page's monotonic clock
  renderSkipped: number;
  encodeSkipped: number;
  totalFrames: number;
  outputBytes: number;
}

export const INITIAL_POLL_SAMPLE: PollSample = {
  timestamp: 0,
  renderSkipped: 0,
  encodeSkipped: 0,
  totalFrames: 0,
  outputBytes: 0,
};

export const DEFAULT_TARGET_BITRATE = Number(SETTINGS_DEFAULTS.obsTargetBitrate);

// What one cycle read from OBS.
export interface PollReading {
  now: number;
  renderTotalFrames: number;
  renderSkippedFrames: number;
  outputSkippedFrames: number;
  streamActive: boolean;
  outputBytes: number | undefined;
  micActive: boolean;
}

// The stored bitrate text as kbit/s. A text that is no positive number falls
// back to the default, so the network health never becomes NaN or infinite.
export function parseTargetBitrate(text: string): number {
  const value = Number.parseInt(text, 10);
  return Number.isFinite(value) && value > 0 ? value : DEFAULT_TARGET_BITRATE;
}

export function nextHealth(
  old: ObsStats,
  previous: PollSample,
  reading: PollReading,
  targetBitrate: number,
): { stats: ObsStats; sample: PollSample } {
  const elapsed = (reading.now - previous.timestamp) / 1000;
  const outputBytes = reading.outputBytes ?? 0;
  let render = 100;
  let encode = 100;
  let network = 100;
  let bitrate = 0;
  if (previous.timestamp > 0 && elapsed > 0) {
    const frames = reading.renderTotalFrames - previous.totalFrames;
    const renderSkipped = reading.renderSkippedFrames - previous.renderSkipped;
    // The output's skipped frames are set against the rendered frames.
    const outputSkipped = reading.outputSkippedFrames - previous.encodeSkipped;
    if (frames > 0) {
      render = Math.max(0, 100 - (renderSkipped / frames) * 100);
      encode = Math.max(0, 100 - (outputSkipped / frames) * 100);
    }
    if (reading.streamActive) {
      bitrate = ((outputBytes - previous.outputBytes) * 8) / 1000 / elapsed;
      network = Math.min(100, Math.max(0, (bitrate / targetBitrate) * 100));
    }
  }
  const first = previous.timestamp === 0;
  return {
    stats: {
      renderHealth: first ? 100 : old.renderHealth * 0.5 + render * 0.5,
      encodeHealth: first ? 100 : old.encodeHealth * 0.5 + encode * 0.5,
      networkHealth: reading.streamActive ? old.networkHealth * 0.8 + network * 0.2 : 100,
      currentBitrate: reading.streamActive ? bitrate : 0,
      micActive: reading.micActive,
    },
    sample: {
      timestamp: reading.now,
      renderSkipped: reading.renderSkippedFrames,
      encodeSkipped: reading.outputSkippedFrames,
      totalFrames: reading.renderTotalFrames,
      outputBytes,
    },
  };
}
