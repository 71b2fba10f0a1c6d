// Records a PulseAudio monitor into memory as 16-bit stereo PCM, and knows
// when each sample was heard on this process's clock (Date.now()).
import { spawn } from "node:child_process";

export const RATE = 48000;
const CHANNELS = 2;
const FRAME_BYTES = 2 * CHANNELS;
// More than an end-to-end run ever records: 10 minutes.
const MAX_BYTES = RATE * FRAME_BYTES * 600;

export function startRecording({ server, device }) {
  const child = spawn(
    "parec",
    [
      `--server=${server}`,
      `--device=${device}`,
      "--format=s16le",
      `--rate=${RATE}`,
      `--channels=${CHANNELS}`,
      "--raw",
      "--latency-msec=10",
    ],
    { stdio: ["ignore", "pipe", "inherit"] },
  );
  // What was heard so far, in one buffer that doubles as it fills.
  let pcm = Buffer.alloc(RATE * FRAME_BYTES);
  let bytes = 0;
  // A chunk arrives no earlier than its last frame was heard, so its arrival
  // minus the sound it ends at bounds the clock time of frame 0 from above,
  // for every frame before it that no pause of the monitor (no data while the
  // server idles) separates from it. A frame's time is the tightest bound of
  // the chunks after it: kept here as the chunks whose bound is lower than
  // that of every later chunk, in arrival order (rising ends and bounds).
  const lows = [];
  child.stdout.on("data", (chunk) => {
    if (bytes + chunk.length > MAX_BYTES) return;
    if (bytes + chunk.length > pcm.length) {
      const grown = Buffer.alloc(Math.min(MAX_BYTES, Math.max(pcm.length * 2, bytes + chunk.length)));
      pcm.copy(grown, 0, 0, bytes);
      pcm = grown;
    }
    chunk.copy(pcm, bytes);
    bytes += chunk.length;
    const end = bytes / FRAME_BYTES;
    const origin = Date.now() - (end * 1000) / RATE;
    while (lows.length && lows.at(-1).origin >= origin) lows.pop();
    lows.push({ end, origin });
  });
  const exited = new Promise((resolve) => child.once("exit", resolve));

  // A late chunk (this process busy, the machine loaded) only loosens the
  // bound that the chunks after it tighten again; the clock is monotonic.
  function timeOf(index) {
    let lo = 0;
    let hi = lows.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (lows[mid].end <= index) lo = mid + 1;
      else hi = mid;
    }
    const origin = (lows[lo] ?? lows.at(-1))?.origin ?? Date.now();
    return origin + (index * 1000) / RATE;
  }

  // The first sample heard at or after a clock time.
  function indexAt(ms) {
    let lo = 0;
    let hi = Math.floor(bytes / FRAME_BYTES);
    while (lo < hi) {
      const mid = Math.floor((lo + hi) / 2);
      if (timeOf(mid) < ms) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  return {
    // The left channel of samples [from, to) as floats in -1..1.
    samples(from = 0, to = Infinity) {
      const end = Math.min(to, Math.floor(bytes / FRAME_BYTES));
      const out = new Float32Array(Math.max(0, end - from));
      for (let i = 0; i < out.length; i++) out[i] = pcm.readInt16LE((from + i) * FRAME_BYTES) / 32768;
      return out;
    },
    indexAt,
    timeOf,
    recordedSecs: () => bytes / FRAME_BYTES / RATE,
    async stop() {
      if (child.exitCode === null) child.kill("SIGTERM");
      await exited;
    },
  };
}
