// The summary `make bench` ends with: one line per goal (goals.mjs) from the
// results file (results.mjs), each from the latest run of its benchmark: the
// figure, its range over the pairs, the goal and whether it is met, and the
// machine's one-minute load while it was measured. A benchmark that failed
// or was skipped shows as such. Exits 1 when a benchmark failed.
// Usage: node bench/lib/summary.mjs [RESULTS_FILE]
import { existsSync, readFileSync } from "node:fs";
import { availableParallelism } from "node:os";
import { GOALS, UNITS } from "./goals.mjs";
import { RESULTS_FILE } from "./results.mjs";

const file = process.argv[2] ?? RESULTS_FILE;
const entries = [];
let unreadable = 0;
for (const line of existsSync(file) ? readFileSync(file, "utf8").split("\n") : []) {
  if (!line.trim()) continue;
  try {
    entries.push(JSON.parse(line));
  } catch {
    unreadable++;
  }
}

// The latest run of each benchmark, with its end (a status line without a
// goal id) and its figures by goal id.
const runs = new Map();
for (const entry of entries) {
  let run = runs.get(entry.bench);
  if (run?.id !== entry.run) runs.set(entry.bench, (run = { id: entry.run, figures: new Map(), end: null }));
  if (entry.id) run.figures.set(entry.id, entry);
  else run.end = entry;
}

const one = (x) => x.toFixed(1);
const loadText = (load) =>
  load ? `load ${one(load.median)} (${one(load.low)}..${one(load.high)})` : "load not recorded";

function endText(end) {
  if (!end) return "no figure in its latest run (one started by hand, or one that did not end)";
  if (end.status === "failed") return `FAILED (exit ${end.exit})${end.reason ? `: ${end.reason}` : ""}`;
  if (end.status === "skipped") return `skipped${end.reason ? `: ${end.reason}` : ""}`;
  return "no figure recorded";
}

function goalLine(goal) {
  const run = runs.get(goal.bench);
  if (!run) return `not run (${goal.bench})`;
  const figure = run.figures.get(goal.id);
  if (!figure) return `${endText(run.end)} (${goal.bench})`;
  if (figure.status === "skipped") return `skipped: ${figure.reason} (${goal.bench})`;
  if (!Number.isFinite(figure.value)) return `no reading: the measurement found nothing (${goal.bench})`;
  const { number, suffix } = UNITS[figure.unit] ?? { number: String, suffix: ` ${figure.unit}` };
  const range = `(${number(figure.low)}..${number(figure.high)}, ${figure.pairs} ${goal.counted ?? "pairs"})`;
  const wanted = typeof goal.goal === "function" ? goal.goal(figure) : goal.goal;
  const verdict = goal.met(figure) ? "met" : "NOT met";
  const failedAfter = run.end?.status === "failed" ? "; the benchmark failed after it" : "";
  const columns = [
    `${(number(figure.value) + suffix).padStart(11)} ${range.padEnd(27)}`,
    `goal ${wanted}: ${verdict}`.padEnd(36),
    loadText(figure.load),
  ];
  return columns.join(" ") + (figure.detail ? `; ${figure.detail}` : "") + failedAfter;
}

console.log(`Summary of ${file}`);
console.log(
  `  (median, or the worst where the goal is about the worst; its range over the pairs; ` +
    `load: one-minute load average during the measurement, median and range, on ${availableParallelism()} cores)`,
);
const width = Math.max(...GOALS.map((goal) => goal.title.length));
for (const goal of GOALS) console.log(`  ${goal.title.padEnd(width)}  ${goalLine(goal)}`);
const judged = new Set(GOALS.map((goal) => goal.bench));
const others = [...runs].filter(([bench]) => !judged.has(bench));
const end = (run) => (run.end?.status === "done" ? `done in ${run.end.seconds} s` : endText(run.end));
if (others.length > 0) console.log(`  other benchmarks: ${others.map(([bench, run]) => `${bench} ${end(run)}`).join("; ")}`);
if (unreadable > 0) console.log(`  ${unreadable} unreadable line(s) in the results file`);
const failed = [...runs].filter(([, run]) => run.end?.status === "failed").map(([bench]) => bench);
if (failed.length > 0) {
  console.log(`  failed: ${failed.join(", ")}`);
  process.exitCode = 1;
}
