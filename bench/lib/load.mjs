// The machine's load next to each figure: the one-minute load average from
// /proc/loadavg, sampled while a benchmark runs.
import { availableParallelism } from "node:os";
import { readFileSync } from "node:fs";

export const loadNow = () => Number(readFileSync("/proc/loadavg", "utf8").split(" ")[0]);

// Collects samples; `text()` answers "load 3.1 (2.8..3.6) on 8 cores".
export class LoadSamples {
  values = [];

  sample() {
    this.values.push(loadNow());
  }

  text() {
    if (this.values.length === 0) this.sample();
    const sorted = [...this.values].sort((x, y) => x - y);
    const middle = sorted[Math.floor(sorted.length / 2)];
    const range = `${sorted[0].toFixed(1)}..${sorted.at(-1).toFixed(1)}`;
    return `load ${middle.toFixed(1)} (${range}) on ${availableParallelism()} cores`;
  }
}
