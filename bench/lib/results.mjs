// The figures a benchmark judges its goals by, one JSON line each, appended
// to the results file in the build folder, which `make bench` summarises at
// its end (summary.mjs). Each line names the benchmark, the run (run.mjs sets
// BENCH_RUN; a benchmark started by hand is a run of its own) and the goal's
// id (goals.mjs), with the figure, its range over the pairs and the machine's
// one-minute load while it was measured.
import { appendFileSync, mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { median, pairedRatio } from "./paired.mjs";

const defaultBuild = fileURLToPath(new URL("../../build", import.meta.url));
export const RESULTS_FILE =
  process.env.BENCH_RESULTS ?? join(process.env.BUILD_DIR ?? defaultBuild, "bench", "results.jsonl");
const RUN = process.env.BENCH_RUN ?? `${process.pid}-${Date.now()}`;

export function appendResult(entry) {
  mkdirSync(dirname(RESULTS_FILE), { recursive: true });
  appendFileSync(RESULTS_FILE, JSON.stringify({ run: RUN, at: new Date().toISOString(), ...entry }) + "\n");
}

// The load samples (numbers, "3.10" strings or a LoadSamples) as
// {median, low, high}.
export function loadRange(samples) {
  const values = (Array.isArray(samples) ? samples : samples.values).map(Number).filter(Number.isFinite);
  if (values.length === 0) return null;
  return { median: median(values), low: Math.min(...values), high: Math.max(...values) };
}

// The median of the values with their range; a value that is no number
// (a reading that found nothing) is left out, and none at all is no figure.
export function spread(values) {
  const read = values.filter(Number.isFinite);
  if (read.length === 0) return { value: null, pairs: 0 };
  return { value: median(read), low: Math.min(...read), high: Math.max(...read), pairs: read.length };
}

// The worst (largest) of the values, with their range.
export function worst(values) {
  const figure = spread(values);
  return figure.pairs ? { ...figure, value: figure.high } : figure;
}

// figure: {value, low, high, pairs, unit, peer?, detail?}; load: see loadRange.
export function record(bench, id, figure, load) {
  appendResult({ bench, id, ...figure, load: loadRange(load) });
}

// The median of the paired ratios of `key` (pairedRatio), with `detail(ratio)`
// for the line's absolute figures.
export function recordPaired(bench, id, results, key, load, detail = () => undefined) {
  const ratio = pairedRatio(results, key);
  record(
    bench,
    id,
    { value: ratio.ratio, low: ratio.low, high: ratio.high, pairs: ratio.pairs, unit: "x", detail: detail(ratio) },
    load,
  );
}

// A goal the benchmark did not measure this time, and why.
export function recordSkipped(bench, id, reason) {
  appendResult({ bench, id, status: "skipped", reason });
}
