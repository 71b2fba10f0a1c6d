// Records a PulseAudio monitor into memory as 16-bit stereo PCM, and knows
// when each sample was heard on this process's clock (Date.now()).
import { spawn } from "node:child_process";

export const RATE = 48000;
const CHANNELS = 2;
const FRAME_BYTES = 2 * CHANNELS;
// More than an end-to-end run ever records: 10 minutes.
const MAX_BYTES = RATE * FRAME_BYTES * 600;
// The chunks that bound one sample's time: those that end within this much after it.
const BOUND_FRAMES = RATE;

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
  const chunks = [];
  // Per chunk: the frame count up to its end and the earliest clock time its
  // first frame can have been heard (arrival minus the sound it holds).
  const marks = [];
  let bytes = 0;
  child.stdout.on("data", (chunk) => {
    if (bytes + chunk.length > MAX_BYTES) return;
    chunks.push(chunk);
    bytes += chunk.length;
    const end = bytes / FRAME_BYTES;
    marks.push({ end, origin: Date.now() - (end * 1000) / RATE });
  });
  const exited = new Promise((resolve) => child.once("exit", resolve));

  // The monitor may pause (no data while the server idles), so each sample
  // is timed by the chunks just after it, never by those before a pause.
  function timeOf(index) {
    let origin = Infinity;
    let lo = 0;
    let hi = marks.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (marks[mid].end <= index) lo = mid + 1;
      else hi = mid;
    }
    for (let k = lo; k < marks.length && marks[k].end <= index + BOUND_FRAMES; k++)
      origin = Math.min(origin, marks[k].origin);
    if (origin === Infinity) origin = marks.at(-1)?.origin ?? Date.now();
    return origin + (index * 1000) / RATE;
  }

  // The first sample heard at or after a clock time.
  function indexAt(ms) {
    let lo = 0;
    let hi = bytes / FRAME_BYTES;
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
      const all = Buffer.concat(chunks);
      const end = Math.min(to, Math.floor(all.length / FRAME_BYTES));
      const out = new Float32Array(Math.max(0, end - from));
      for (let i = 0; i < out.length; i++) out[i] = all.readInt16LE((from + i) * FRAME_BYTES) / 32768;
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
