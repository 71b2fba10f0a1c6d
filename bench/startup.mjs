// Start-up benchmark: time from spawn to the main page's load, and resident
// memory of the whole process tree (UI, web and network processes) 3 s after
// it, for the app against a bare WebKitGTK window on a blank page.
import { spawn } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";

const [app, bare] = process.argv.slice(2);
const RUNS = Number(process.env.BENCH_RUNS ?? 5);

function children(pid) {
  const out = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (ppid === pid) out.push(Number(entry));
    } catch {}
  }
  return out;
}

function treeRssKiB(pid) {
  let total = 0;
  const queue = [pid];
  while (queue.length) {
    const p = queue.pop();
    try {
      const status = readFileSync(`/proc/${p}/status`, "utf8");
      total += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
    } catch {}
    queue.push(...children(p));
  }
  return total;
}

function once(binary) {
  return new Promise((resolve, reject) => {
    const started = performance.now();
    const child = spawn(binary, [], { stdio: ["ignore", "pipe", "ignore"], env: { ...process.env } });
    const timeout = setTimeout(() => reject(new Error(`${binary} did not load`)), 30_000);
    child.stdout.on("data", (chunk) => {
      if (!chunk.toString().includes("loaded")) return;
      const loadMs = performance.now() - started;
      setTimeout(() => {
        const rss = treeRssKiB(child.pid);
        child.kill("SIGTERM");
        clearTimeout(timeout);
        child.on("exit", () => resolve({ loadMs, rss }));
      }, 3000);
    });
  });
}

const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
const results = { app: [], bare: [] };
for (let i = 0; i < RUNS; i++) {
  results.bare.push(await once(bare));
  results.app.push(await once(app));
}
const summary = (name) => ({
  loadMs: median(results[name].map((r) => r.loadMs)),
  rssMiB: median(results[name].map((r) => r.rss)) / 1024,
});
const a = summary("app");
const b = summary("bare");
console.log(`start to page loaded: app ${a.loadMs.toFixed(0)} ms, bare ${b.loadMs.toFixed(0)} ms, ratio ${(a.loadMs / b.loadMs).toFixed(2)} (goal <= 1.3)`);
console.log(`resident memory 3 s after load: app ${a.rssMiB.toFixed(1)} MiB, bare ${b.rssMiB.toFixed(1)} MiB, ratio ${(a.rssMiB / b.rssMiB).toFixed(2)} (goal <= 1.2)`);
