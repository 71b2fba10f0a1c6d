// Reads recorded sound: per window, its RMS level and its frequency from
// interpolated zero crossings; and the play position a linear chirp gives.

// samples: Float32Array of one channel; answers [{start, rms, freq}] with
// start the window's first sample index; freq 0 when too few crossings.
export function analyse(samples, rate, windowSecs = 0.05) {
  const size = Math.max(1, Math.round(rate * windowSecs));
  const windows = [];
  for (let start = 0; start + size <= samples.length; start += size) {
    windows.push({ start, rms: rms(samples, start, size), freq: frequency(samples, start, size, rate) });
  }
  return windows;
}

function rms(samples, start, size) {
  let sum = 0;
  for (let i = start; i < start + size; i++) sum += samples[i] * samples[i];
  return Math.sqrt(sum / size);
}

// Rising crossings only, each placed between its two samples, so a steady
// tone reads to a fraction of a hertz over 50 ms.
export function frequency(samples, start, size, rate) {
  let first = -1;
  let last = -1;
  let count = 0;
  for (let i = start + 1; i < start + size; i++) {
    const a = samples[i - 1];
    const b = samples[i];
    if (a < 0 && b >= 0) {
      const at = i - 1 + a / (a - b);
      if (first < 0) first = at;
      last = at;
      count++;
    }
  }
  return count >= 3 ? ((count - 1) * rate) / (last - first) : 0;
}

// A chirp made by `sine f0:f1` over `secs`: the frequency heard at play
// position p is f0 + (f1 - f0) * p / secs.
export function chirpPosition(freq, { f0, f1, secs }) {
  return ((freq - f0) / (f1 - f0)) * secs;
}

// Windows that sound at all and hold a tone near `freq` (within `tolerance` Hz).
export const isTone =
  (freq, tolerance = 8, floor = 0.01) =>
  (w) =>
    w.rms > floor && Math.abs(w.freq - freq) < tolerance;

// The level of the windows that match, as a median (fades and edges aside).
export function medianRms(windows) {
  const values = windows.map((w) => w.rms).sort((a, b) => a - b);
  return values.length ? values[Math.floor(values.length / 2)] : 0;
}

// Where a sound that is heard at sample `index` began: the end of the last
// stretch of `quietSamples` below `threshold` before it (a sine passes near
// zero twice a period, so a short stretch is not silence).
export function onsetBefore(samples, index, { quietSamples = 96, threshold = 0.003 } = {}) {
  let quiet = 0;
  for (let i = index; i >= 0; i--) {
    if (Math.abs(samples[i]) < threshold) {
      if (++quiet >= quietSamples) return i + quiet;
    } else quiet = 0;
  }
  return 0;
}
