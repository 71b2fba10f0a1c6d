// Runs one benchmark of `make bench` and notes in the results file how it
// ended: done, failed (exit code and its last line of errors) or skipped
// (exit code 77 with the reason as its last line of errors, or left out by
// BENCH_SKIP / BENCH_ONLY, lists of names). Exits 0 either way, so that the
// benchmarks after it still run; the summary at the end tells.
// Usage: node bench/lib/run.mjs NAME COMMAND [ARGS...]
import { spawn } from "node:child_process";
import { appendResult } from "./results.mjs";

const SKIPPED_EXIT = 77;

const [name, command, ...args] = process.argv.slice(2);
const listed = (variable) => (process.env[variable] ?? "").split(/[\s,]+/).filter(Boolean);
const only = listed("BENCH_ONLY");
const run = `${name}-${Date.now()}`;
// Each status line carries this run, as do the figures of the benchmark itself.
const status = (entry) => appendResult({ bench: name, run, ...entry });

const leftOutBy = listed("BENCH_SKIP").includes(name) ? "BENCH_SKIP" : only.length && !only.includes(name) ? "BENCH_ONLY" : "";
if (leftOutBy) {
  status({ status: "skipped", reason: `left out by ${leftOutBy}` });
  console.log(`bench: ${name} left out`);
} else {
  console.log(`bench: ${name}: ${[command, ...args].join(" ")}`);
  const started = Date.now();
  const child = spawn(command, args, {
    stdio: ["inherit", "inherit", "pipe"],
    env: { ...process.env, BENCH_RUN: run },
  });
  // The reason shown: the last line naming an error (a stack trace and
  // node's version follow it), else the last line.
  let lastError = "";
  let lastLine = "";
  child.stderr.on("data", (chunk) => {
    process.stderr.write(chunk);
    for (const line of String(chunk).split("\n").map((text) => text.trim())) {
      if (!line) continue;
      lastLine = line;
      if (/error/i.test(line) && !line.startsWith("at ")) lastError = line;
    }
  });
  const [code, signal] = await new Promise((resolve) => {
    child.once("error", (error) => {
      lastError = error.message;
      resolve([null, null]);
    });
    child.once("close", (exitCode, exitSignal) => resolve([exitCode, exitSignal]));
  });
  const seconds = Math.round((Date.now() - started) / 1000);
  if (code === 0) status({ status: "done", seconds });
  else if (code === SKIPPED_EXIT) status({ status: "skipped", reason: lastLine, seconds });
  else status({ status: "failed", exit: signal ?? code, reason: lastError || lastLine, seconds });
}
