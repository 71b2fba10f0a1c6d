// Idle cost: CPU of the whole process tree (utime + stime over the UI, web
// and network processes) in 20 s windows, the app against a bare web view
// showing the same built page and painting the way the app does, in turn
// after a warm-up:
//  1. at rest, nothing connected (goal: at most 2x the bare view on the
//     same page);
//  2. connected to a real OBS Studio, whose preview the page fetches every
//     500 ms (goal: at most 4x the bare view, and under 10 % of one core).
//     Here the bare view shows a page of its own, obs_floor.html, that does
//     the least any page must to show the same: connected to the same OBS
//     with the same subscriptions, it sends the app's poll every 500 ms
//     (program scene, 640 x 360 JPEG screenshot, stats, stream status, mic
//     mute), shows each new picture in an element of the preview's size and
//     draws the MIC bar from the meter events as often as the app does (see
//     the page's head). With BENCH_IDLE_OLD_FLOOR=1 the bare view on the
//     app's page, unconnected (the floor of the rest figure), is measured in
//     the same turns and its ratio printed apart;
//  3. the wake-ups of the app's own threads at rest over 10 s, per thread;
//  4. apart, the bare view with WebKit's own painting policy against the floor.
// The machine's load average is printed next to each figure.
// Usage: node idle.mjs APP BARE_VIEW  (under with_display.sh); with
// BENCH_IDLE_ONLY=connected only the second figure is measured.
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { startObs } from "../tests/e2e/obs/index.mjs";
import { LoadSamples } from "./lib/load.mjs";
import { formatRatio, median, PAIRS, pairedRatio, runPairs } from "./lib/paired.mjs";
import { CLOCK_TICKS, threadSwitches, treeCpuSecondsByName } from "./lib/proc_tree.mjs";
import { recordPaired } from "./lib/results.mjs";
import { sleep, startedAgainText, startView } from "./lib/spawn_view.mjs";

const [app, bare] = process.argv.slice(2);
const WINDOW_S = Number(process.env.BENCH_IDLE_WINDOW_S ?? 20);
const WAKE_WINDOW_S = 10;
const SETTLE_MS = 5000;
const CONNECT_TIMEOUT_MS = 20_000;
// The floor shows the app's built page; the other policy is a figure apart.
const FLOOR = ["--page"];
const WEBKIT_PAINTING = ["--page", "--webkit-painting"];
const connectedOnly = process.env.BENCH_IDLE_ONLY === "connected";
const withOldFloor = process.env.BENCH_IDLE_OLD_FLOOR === "1";
const OBS_FLOOR_PAGE = join(dirname(fileURLToPath(import.meta.url)), "obs_floor.html");
const obsFloor = ({ port, password }) => [
  "--floor-page",
  OBS_FLOOR_PAGE,
  "--floor-query",
  new URLSearchParams({ port: String(port), password }).toString(),
];
const settingsFile = join(process.env.XDG_DATA_HOME, "com.pelmo.tandrel", "settings.json");

// Share of one core used by the tree over one window. The kernel counts in
// clock ticks, so a tree that used less is counted as one tick (a ratio
// against nothing says nothing).
// Answers {cpu, byProcess: {name: share}}.
async function cpuShare(pid) {
  const before = treeCpuSecondsByName(pid);
  const started = performance.now();
  await sleep(WINDOW_S * 1000);
  const seconds = (performance.now() - started) / 1000;
  const byProcess = {};
  let used = 0;
  for (const [name, total] of treeCpuSecondsByName(pid)) {
    byProcess[name] = (total - (before.get(name) ?? 0)) / seconds;
    used += total - (before.get(name) ?? 0);
  }
  return { cpu: Math.max(used, 1 / CLOCK_TICKS) / seconds, byProcess };
}

// `ready(view)` waits until the view does what is measured; `still(view)`
// throws when it stopped doing so during the window.
async function measured(binary, args, load, { ready = async () => {}, still = () => {} } = {}) {
  const view = await startView(binary, args);
  try {
    await ready(view);
    await sleep(SETTLE_MS);
    load.sample();
    const share = await cpuShare(view.pid);
    still(view);
    return share;
  } finally {
    await view.stop();
  }
}

// Whether a socket of the process has an established connection to the port.
function connectedTo(pid, port) {
  const hex = port.toString(16).toUpperCase().padStart(4, "0");
  const lines = readFileSync(`/proc/${pid}/net/tcp`, "utf8").split("\n").slice(1);
  return lines.some((line) => {
    const [, , remote, state] = line.trim().split(/\s+/);
    return state === "01" && remote?.endsWith(`:${hex}`);
  });
}

async function untilConnected(pid, port) {
  const deadline = Date.now() + CONNECT_TIMEOUT_MS;
  while (!connectedTo(pid, port)) {
    if (Date.now() > deadline) throw new Error(`the app did not connect to OBS on port ${port}`);
    await sleep(200);
  }
}

// The OBS floor says through its title when it shows OBS's picture, and
// when its connection closed.
async function untilFloorShows(view) {
  const deadline = Date.now() + CONNECT_TIMEOUT_MS;
  while (!view.printed("title: showing OBS preview")) {
    if (view.printed("title: OBS connection closed")) throw new Error("the OBS floor's connection closed");
    if (Date.now() > deadline) throw new Error("the OBS floor showed no preview");
    await sleep(200);
  }
}

function floorStillConnected(view) {
  if (view.printed("title: OBS connection closed")) throw new Error("the OBS floor's connection closed while measured");
}

function writeSettings(values) {
  mkdirSync(join(settingsFile, ".."), { recursive: true });
  writeFileSync(settingsFile, JSON.stringify(values, null, 2));
}

const percent = (share) => `${(share * 100).toFixed(2)} %`;
// The kernel counts CPU time in clock ticks: a side near one tick a window
// makes a coarse ratio, so the summary says how large a tick is.
const sides = (cpu) =>
  `app ${percent(cpu.a)} of one core, bare view ${percent(cpu.b)} (one clock tick: ${percent(1 / CLOCK_TICKS / WINDOW_S)})`;

function reportPairs(title, results, load, goal, floor = "bare view on the same page") {
  const cpu = pairedRatio(results, "cpu");
  console.log(
    `  ${title}: app ${percent(cpu.a)} of one core, ${floor} ${percent(cpu.b)}, ` +
      `${formatRatio(cpu)}${goal(cpu)}, ${load.text()}`,
  );
  const range = results.a.map((r) => r.cpu);
  console.log(`    app per window: ${range.map(percent).join(", ")}`);
  // Which process the app's share goes to: the UI process, WebKit's web or network process.
  const names = [...new Set(results.a.flatMap((r) => Object.keys(r.byProcess)))];
  const medians = names.map((name) => `${name} ${percent(median(results.a.map((r) => r.byProcess[name] ?? 0)))}`);
  console.log(`    app by process (medians): ${medians.join(", ")}`);
}

// Wake-ups per thread of the idle app's UI process (the web and network
// processes are WebKit's). The kernel's wait channel hints at the cause.
async function wakeups() {
  const view = await startView(app, []);
  try {
    await sleep(SETTLE_MS);
    const before = threadSwitches(view.pid);
    const started = performance.now();
    await sleep(WAKE_WINDOW_S * 1000);
    const seconds = (performance.now() - started) / 1000;
    const after = threadSwitches(view.pid);
    const rows = [];
    for (const [tid, { name, switches }] of after) {
      const rate = (switches - (before.get(tid)?.switches ?? 0)) / seconds;
      let wchan = "";
      try {
        wchan = readFileSync(`/proc/${view.pid}/task/${tid}/wchan`, "utf8");
      } catch {}
      if (rate > 0) rows.push({ tid, name, rate, wchan });
    }
    rows.sort((x, y) => y.rate - x.rate);
    const total = rows.reduce((sum, r) => sum + r.rate, 0);
    console.log(`  wake-ups of the UI process at rest: ${total.toFixed(0)}/s over ${WAKE_WINDOW_S} s`);
    for (const r of rows) console.log(`    ${String(r.tid).padStart(7)} ${r.name.padEnd(16)} ${r.rate.toFixed(1).padStart(6)}/s  ${r.wchan}`);
  } finally {
    await view.stop();
  }
}

console.log(`Idle cost: CPU of the process tree over ${WINDOW_S} s windows (median of paired ratios, range;`);
console.log(`  less than one clock tick in a window counts as one tick: ${percent(1 / CLOCK_TICKS / WINDOW_S)})`);
rmSync(settingsFile, { force: true });
async function restFigure() {
  const restLoad = new LoadSamples();
  const rest = await runPairs(
    () => measured(app, [], restLoad),
    () => measured(bare, FLOOR, restLoad),
  );
  reportPairs("at rest, nothing connected", rest, restLoad, () => " (goal <= 2x)");
  recordPaired("idle", "rest", rest, "cpu", restLoad, sides);
}
if (!connectedOnly) await restFigure();

const obs = await startObs({ password: "bench-Pass-1" });
try {
  writeSettings({ obsIp: "127.0.0.1", obsPort: String(obs.port), obsPassword: obs.password, obsAutoConnect: true });
  const load = new LoadSamples();
  const oldFloor = [];
  const results = await runPairs(
    () => measured(app, [], load, { ready: (view) => untilConnected(view.pid, obs.port) }),
    async () => {
      const floor = await measured(bare, obsFloor(obs), load, { ready: untilFloorShows, still: floorStillConnected });
      if (withOldFloor) oldFloor.push(await measured(bare, FLOOR, load));
      return floor;
    },
  );
  reportPairs(
    "connected to OBS, preview every 500 ms",
    results,
    load,
    (cpu) => ` (goal <= 4x: ${cpu.ratio <= 4 ? "met" : "not met"}; app under 10 %: ${cpu.a < 0.1 ? "met" : "not met"})`,
    "bare view showing the same from OBS (obs_floor.html)",
  );
  const floorByProcess = (key) =>
    `${key} ${percent(median(results.b.map((r) => r.byProcess[key] ?? 0)))}`;
  const floorNames = [...new Set(results.b.flatMap((r) => Object.keys(r.byProcess)))];
  console.log(`    OBS floor by process (medians): ${floorNames.map(floorByProcess).join(", ")}`);
  recordPaired("idle", "connected", results, "cpu", load, sides);
  if (withOldFloor) {
    // The warm-up's runs are not paired.
    const old = pairedRatio({ a: results.a, b: oldFloor.slice(-results.a.length) }, "cpu");
    console.log(
      `  apart: the same app runs against the bare view on its page, unconnected: ` +
        `${percent(old.a)} against ${percent(old.b)}, ${formatRatio(old)}`,
    );
  }
} finally {
  rmSync(settingsFile, { force: true });
  await obs.stop();
}

if (connectedOnly) process.exit(0);
await wakeups();

// Last, so that a view of this policy that hangs cannot cost the figures
// above: one that does not load in time is reported, not fatal.
const otherLoad = new LoadSamples();
const otherPolicy = { a: [], b: [] };
for (let i = 0; i < PAIRS; i++) {
  try {
    const other = await measured(bare, WEBKIT_PAINTING, otherLoad);
    otherPolicy.b.push(await measured(bare, FLOOR, otherLoad));
    otherPolicy.a.push(other);
  } catch (error) {
    console.log(`  apart: bare view with WebKit's own painting policy: ${error.message}`);
  }
}
if (otherPolicy.a.length > 0) {
  const other = pairedRatio(otherPolicy, "cpu");
  console.log(
    `  apart: bare view with WebKit's own painting policy ${percent(other.a)} against ` +
      `${percent(other.b)} painting as the app does, ${formatRatio(other)}, ${otherLoad.text()}`,
  );
}
console.log(`  views that did not load within 30 s and were started again: ${startedAgainText()}`);
