// Test tracks made by sox at test time: a linear chirp whose frequency tells
// the play position, and steady tones told apart by frequency.
import { execFileSync } from "node:child_process";

const RATE = "44100";

export function chirp(file, { f0, f1, secs }) {
  execFileSync("sox", ["-n", "-r", RATE, "-c", "2", file, "synth", String(secs), "sine", `${f0}:${f1}`, "vol", "0.5"]);
}

export function tone(file, { freq, secs }) {
  execFileSync("sox", ["-n", "-r", RATE, "-c", "2", file, "synth", String(secs), "sine", String(freq), "vol", "0.5"]);
}

// The same sound as the app would play it, read back as floats (for
// checking the analysis against the file itself).
export function decode(file, rate) {
  const raw = execFileSync(
    "sox",
    [file, "-t", "raw", "-r", String(rate), "-c", "1", "-e", "floating-point", "-b", "32", "-"],
    {
      maxBuffer: 256 * 1024 * 1024,
    },
  );
  return new Float32Array(raw.buffer, raw.byteOffset, raw.length / 4);
}
