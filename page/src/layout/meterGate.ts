// Which meter values reach the screen. OBS sends levels about 20 times a
// second and every write repaints; the eye needs far less, so a bar is
// written at most every 100 ms and only when its drawn width changes.

export const METER_WRITE_INTERVAL_MS = 100;

export interface MeterGate {
  // The width in whole percent to write now, or null to leave the bar as it is.
  pass(percent: number): number | null;
  // The bar was set outside the gate (emptied when OBS goes away).
  shown(percent: number): void;
}

// A gate for one bar that starts empty; `now` is a monotonic clock in ms.
export function meterGate(now: () => number, intervalMs = METER_WRITE_INTERVAL_MS): MeterGate {
  let shown = 0;
  let writtenAt = -Infinity;
  return {
    pass(percent) {
      const width = Math.round(percent);
      if (width === shown) return null;
      const time = now();
      if (time - writtenAt < intervalMs) return null;
      shown = width;
      writtenAt = time;
      return width;
    },
    shown(percent) {
      shown = Math.round(percent);
    },
  };
}
