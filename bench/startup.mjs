// Start-up benchmark: time from spawn to the main page's load, and memory of
// the whole process tree (UI, web and network processes) 3 s after it. The
// app against a bare web view showing the same built page from the same kind
// of custom scheme and painting the way the app does (its floor), with a bare
// view on a blank page and one with WebKit's own painting policy apart. Runs
// in turn, after a warm-up; the verdict is the median of the paired ratios.
// The machine's load average is printed next to the figures.
// Usage: node startup.mjs APP BARE_VIEW
import { LoadSamples } from "./lib/load.mjs";
import { formatRatio, pairedRatio, runPairs } from "./lib/paired.mjs";
import { treeMemoryKiB } from "./lib/proc_tree.mjs";
import { recordPaired } from "./lib/results.mjs";
import { sleep, startedAgainText, startView } from "./lib/spawn_view.mjs";

const [app, bare] = process.argv.slice(2);
const SETTLE_MS = 3000;

const machine = new LoadSamples();

async function once(binary, args) {
  machine.sample();
  const view = await startView(binary, args);
  await sleep(SETTLE_MS);
  const { pss, rss } = treeMemoryKiB(view.pid);
  await view.stop();
  return { loadMs: view.loadMs, pssMiB: pss / 1024, rssMiB: rss / 1024 };
}

const blank = [];
const otherPolicy = [];
const otherFailed = [];
const results = await runPairs(
  () => once(app, []),
  async (i) => {
    const floor = await once(bare, ["--page"]);
    if (i > 0 || process.env.BENCH_WARMUP === "0") {
      blank.push(await once(bare, []));
      // A figure apart: a view that does not load in time is counted, not fatal.
      try {
        otherPolicy.push(await once(bare, ["--page", "--webkit-painting"]));
      } catch (error) {
        otherFailed.push(error.message);
      }
    }
    return floor;
  },
);

const load = pairedRatio(results, "loadMs");
const pss = pairedRatio(results, "pssMiB");
const rss = pairedRatio(results, "rssMiB");
const med = (runs, key) => [...runs.map((r) => r[key])].sort((x, y) => x - y)[Math.floor(runs.length / 2)];
const apart = (runs) =>
  `${med(runs, "loadMs").toFixed(0)} ms, PSS ${med(runs, "pssMiB").toFixed(1)} MiB, RSS ${med(runs, "rssMiB").toFixed(1)} MiB`;
console.log("Start-up: app against a bare web view on the same built page (median of paired ratios, range)");
console.log(`  ${machine.text()}`);
console.log(`  start to page loaded: app ${load.a.toFixed(0)} ms, bare ${load.b.toFixed(0)} ms, ${formatRatio(load)} (goal <= 1.3)`);
console.log(`  PSS of the tree 3 s after load: app ${pss.a.toFixed(1)} MiB, bare ${pss.b.toFixed(1)} MiB, ${formatRatio(pss)} (goal <= 1.2)`);
console.log(`  RSS of the tree (shared pages counted per process): app ${rss.a.toFixed(1)} MiB, bare ${rss.b.toFixed(1)} MiB, ${formatRatio(rss)}`);
console.log(`  bare view on a blank page: ${apart(blank)}`);
const policy = "bare view on the same page with WebKit's own painting policy";
if (otherPolicy.length > 0) console.log(`  ${policy}: ${apart(otherPolicy)}`);
for (const text of otherFailed) console.log(`  ${policy}: ${text}`);
recordPaired("startup", "startup", results, "loadMs", machine, (r) => `app ${r.a.toFixed(0)} ms, bare view ${r.b.toFixed(0)} ms`);
recordPaired("startup", "startup_pss", results, "pssMiB", machine, (r) => `app ${r.a.toFixed(1)} MiB, bare view ${r.b.toFixed(1)} MiB`);
console.log(`  views that did not load within 30 s and were started again: ${startedAgainText()}`);
