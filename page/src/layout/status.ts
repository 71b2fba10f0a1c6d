// Status figures of the main window shell.
export const MIC_METER_EXPONENT = 0.3;

// The MIC bar's width in percent for one meter event's Mic/Aux input.
export function micMeterWidth(levels: number[][], micActive: boolean): number {
  if (!micActive) return 0;
  let peak = 0;
  for (const channel of levels) for (const value of channel) peak = Math.max(peak, value);
  return Math.min(100, Math.pow(peak, MIC_METER_EXPONENT) * 100);
}
