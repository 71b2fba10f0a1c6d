// Mixer meters: the MIXER tab connected to a real OBS Studio with five audio
// inputs, whose levels OBS sends every 50 ms, against the same connected tab
// with those events held back by a relay (meter_relay.mjs), in turn (paired
// windows): the CPU of the app's web process and of its whole tree, and the
// gaps between animation frames in each.
// Goals: at most 2x the tab without meters, no frame gap over 100 ms.
// Usage: node meters.mjs APP WEBDRIVER_URL DRIVER_PID  (under with_driver.sh)
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { connectObs, startObs } from "../../tests/e2e/obs/index.mjs";
import { startProcess, stopProcess } from "../../tests/e2e/obs/process.mjs";
import { DESK_SINK, MIC_SINK } from "../../tests/e2e/obs/pulse.mjs";
import { WebDriverSession } from "../../tests/e2e/webdriver.mjs";
import { formatRatio, median, pairedRatio, runPairs } from "../lib/paired.mjs";
import { CLOCK_TICKS, treeCpuSecondsByName } from "../lib/proc_tree.mjs";
import { record, recordPaired, worst } from "../lib/results.mjs";
import { sleep } from "../lib/spawn_view.mjs";
import { startMeterRelay } from "./meter_relay.mjs";
import { formatArea, paintedArea, webProcessBelow, WINDOW_PIXELS } from "../lib/damage.mjs";

const [app, driverUrl, driverPid] = process.argv.slice(2);
const WINDOW_S = Number(process.env.BENCH_MIXER_WINDOW_S ?? 10);
const PAIRS = Number(process.env.BENCH_MIXER_PAIRS ?? 5);
const GAP_WINDOW_MS = 5000;
const GAP_PAIRS = 3;
const HIDDEN_PAIRS = 3;
const FRAME_GAP_GOAL_MS = 100;
const RATIO_GOAL = 2;
// OBS's collection plays steady sines, whose levels hardly move. Each of the
// five inputs gets pink noise under a tremolo of its own instead, as speech or
// game sound moves a meter: the two PulseAudio captures hear it beside their
// sines, the media inputs loop it from a file.
const TREMOLO = (hz) => ["pinknoise", "tremolo", String(hz), "90"];
const CAPTURED = [
  [MIC_SINK, 2.3],
  [DESK_SINK, 1.7],
];
const MEDIA = [
  ["Jingle", 1.1, "SetInputSettings"],
  ["Game", 3.1, "CreateInput"],
  ["Voice Chat", 2.7, "CreateInput"],
];
const OBS_STRIPS = ["mic", "slot1", "slot2", "slot3", "slot4"];
const dataFolder = join(process.env.XDG_DATA_HOME, "com.pelmo.tandrel");

const load = () => readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");

// The app is the driver's child; its tree holds WebKit's web and network processes.
function appPid() {
  for (const entry of readdirSync("/proc").filter((e) => /^\d+$/.test(e))) {
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (parent === Number(driverPid) && readFileSync(`/proc/${entry}/cmdline`, "utf8").startsWith(app))
        return Number(entry);
    } catch {}
  }
  throw new Error("the app's process was not found below the driver");
}

async function waitFor(session, script, what) {
  for (let i = 0; i < 600; i++) {
    if (await session.execute(script)) return;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}`);
}

// In the page: every gap between animation frames over a window.
const FRAME_GAPS = `
  const [windowMs, done] = arguments;
  const gaps = [];
  let last = performance.now();
  const start = last;
  const frame = (now) => {
    gaps.push(now - last);
    last = now;
    if (now - start < windowMs) requestAnimationFrame(frame);
    else done(gaps);
  };
  requestAnimationFrame(frame);`;

// In the page: how many OBS strips show a level (the fill of a bar has a height).
const MOVING_STRIPS = `
  const lit = (bar) => (bar?.firstElementChild?.getBoundingClientRect().height ?? 0) > 0;
  return ${JSON.stringify(OBS_STRIPS)}.filter((id) =>
    lit(document.querySelector("[data-strip=" + id + "] [data-meter=left]"))).length`;

const obs = await startObs({ password: "" });
const relay = await startMeterRelay(`ws://127.0.0.1:${obs.port}`);
let session;
const players = [];
try {
  const env = { ...process.env, PULSE_SERVER: obs.pulseServer };
  for (const [sink, hz] of CAPTURED) {
    const args = ["-q", "-n", "-t", "pulseaudio", sink, "synth", "3600", ...TREMOLO(hz)];
    players.push(startProcess("sox", args, { env, cwd: obs.home, log: join(obs.home, "sox.log") }));
  }
  const control = await connectObs(obs.port, "");
  for (const [i, [inputName, hz, request]] of MEDIA.entries()) {
    const file = join(obs.home, `level-${i}.wav`);
    execFileSync("sox", ["-n", "-r", "48000", "-c", "2", file, "synth", "10", ...TREMOLO(hz)]);
    const inputSettings = { is_local_file: true, local_file: file, looping: true };
    if (request === "CreateInput")
      await control.call(request, { sceneName: "STANDBY", inputName, inputKind: "ffmpeg_source", inputSettings });
    else await control.call(request, { inputName, inputSettings });
  }
  await control.disconnect();

  mkdirSync(dataFolder, { recursive: true });
  writeFileSync(
    join(dataFolder, "settings.json"),
    JSON.stringify({ obsIp: "127.0.0.1", obsPort: String(relay.port), obsAutoConnect: true }),
  );
  session = await WebDriverSession.start(driverUrl, app);
  const pid = appPid();
  await waitFor(session, "return document.getElementById('obs-sync-state')?.textContent.trim() === 'SYNCED'", "SYNCED");
  await waitFor(session, "return document.querySelector('[data-strip=slot4]')?.dataset.disabled === 'false'", "slot 4");
  // Slots 3 and 4 start at 0 %, which shows no level.
  await session.execute(`for (const id of ["slot3", "slot4"])
    [...document.querySelectorAll("[data-strip=" + id + "] button")].find((b) => b.textContent === "N").click();`);
  await waitFor(session, `${MOVING_STRIPS} === ${OBS_STRIPS.length}`, "all five OBS strips moving");

  const withMeters = async (on) => {
    relay.meters = on;
    // Lets the last bars of the other mode settle.
    await sleep(1000);
  };
  const measure = async (on) => {
    await withMeters(on);
    const sent = relay.metersSent;
    const before = treeCpuSecondsByName(pid);
    const started = performance.now();
    await sleep(WINDOW_S * 1000);
    const seconds = (performance.now() - started) / 1000;
    let tree = 0;
    let web = 0;
    for (const [name, total] of treeCpuSecondsByName(pid)) {
      const used = total - (before.get(name) ?? 0);
      tree += used;
      if (name.startsWith("WebKitWebProces")) web += used;
    }
    const floor = 1 / CLOCK_TICKS / seconds;
    return {
      tree: Math.max(tree / seconds, floor),
      web: Math.max(web / seconds, floor),
      eventsPerSecond: (relay.metersSent - sent) / seconds,
      load: load(),
    };
  };
  const gaps = async (on) => {
    await withMeters(on);
    const all = await session.executeAsync(FRAME_GAPS, [GAP_WINDOW_MS]);
    return { median: median(all), worst: Math.max(...all), load: load() };
  };

  const cpu = await runPairs(
    () => measure(true),
    () => measure(false),
    { pairs: PAIRS },
  );
  const frames = await runPairs(
    () => gaps(true),
    () => gaps(false),
    { pairs: GAP_PAIRS, warmup: 0 },
  );
  // Apart from the CPU windows: the tracing slows the web process.
  await withMeters(true);
  const painted = await paintedArea(webProcessBelow(pid), WINDOW_S, WINDOW_PIXELS);
  // Another tab shown: the mixer draws nothing, the levels still arrive.
  await session.execute(`document.querySelector("[data-tab=player]").click()`);
  const hidden = await runPairs(
    () => measure(true),
    () => measure(false),
    { pairs: HIDDEN_PAIRS },
  );

  const percent = (share) => `${(share * 100).toFixed(1)} %`;
  const loads = (runs) => runs.map((r) => r.load.split(" ")[0]).join(", ");
  const web = pairedRatio(cpu, "web");
  const tree = pairedRatio(cpu, "tree");
  const rate = median(cpu.a.map((r) => r.eventsPerSecond));
  const gapMedian = (side) => median(frames[side].map((r) => r.median));
  const gapWorst = (side) => Math.max(...frames[side].map((r) => r.worst));
  const verdict = (met) => (met ? "met" : "not met");
  console.log(
    `Mixer meters: a real OBS with ${OBS_STRIPS.length} audio inputs, ${rate.toFixed(1)} meter events/s, ` +
      `${WINDOW_S} s windows, against the same tab without them`,
  );
  console.log(
    `  web process: meters ${percent(web.a)} of one core, without ${percent(web.b)}: ${formatRatio(web)} ` +
      `(goal <= ${RATIO_GOAL}x: ${verdict(web.ratio <= RATIO_GOAL)})`,
  );
  console.log(
    `  whole app (UI + web + network): meters ${percent(tree.a)}, without ${percent(tree.b)}: ${formatRatio(tree)}`,
  );
  console.log(
    `  frame gaps over ${GAP_PAIRS} x ${GAP_WINDOW_MS / 1000} s: meters median ${gapMedian("a").toFixed(1)} ms, ` +
      `worst ${gapWorst("a").toFixed(1)} ms; without median ${gapMedian("b").toFixed(1)} ms, worst ${gapWorst("b").toFixed(1)} ms ` +
      `(goal <= ${FRAME_GAP_GOAL_MS} ms: ${verdict(gapWorst("a") <= FRAME_GAP_GOAL_MS)})`,
  );
  console.log(
    `  load average (1 min) at each CPU window: ${loads(cpu.a)} | ${loads(cpu.b)}; frame windows: ${loads(frames.a)}`,
  );
  console.log(`  painted with meters: ${formatArea(painted)}`);
  const firstLoads = (runs) => runs.map((r) => r.load.split(" ")[0]);
  recordPaired("mixer", "mixer_meters", cpu, "tree", [...firstLoads(cpu.a), ...firstLoads(cpu.b)], (r) =>
    `app ${percent(r.a)} of one core, without ${percent(r.b)}; web process alone ${formatRatio(web)}`,
  );
  record(
    "mixer",
    "mixer_frame_gap",
    { ...worst(frames.a.map((r) => r.worst)), unit: "ms", detail: `without meters worst ${gapWorst("b").toFixed(0)} ms` },
    firstLoads(frames.a),
  );
  const hiddenWeb = pairedRatio(hidden, "web");
  console.log(
    `  PLAYER tab shown instead: web process meters ${percent(hiddenWeb.a)}, without ${percent(hiddenWeb.b)}: ` +
      `${formatRatio(hiddenWeb)}; load ${loads(hidden.a)} | ${loads(hidden.b)}`,
  );
} finally {
  await session?.close().catch(() => {});
  await relay.stop();
  for (const player of players) await stopProcess(player);
  await obs.stop();
}
