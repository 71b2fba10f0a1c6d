// What playing music costs the app against ffplay playing the same file to
// the same sink (a null sink of a private PulseAudio server): the app's
// process tree (UI, web and network processes) with the PLAYER tab shown,
// with the MIXER tab shown (its music strip draws the levels too) and with
// the CHAT tab shown (nothing of the music on screen), each paired with an
// ffplay run of the same length right after it, so both see the same load.
// Usage: node against_ffplay.mjs APP WEBDRIVER_URL WEBDRIVER_PID
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { soundWrapper } from "../../tests/e2e/audio/app.mjs";
import { startProcess, stopProcess } from "../../tests/e2e/obs/process.mjs";
import { APP_SINK, startPulse } from "../../tests/e2e/obs/pulse.mjs";
import { WebDriverSession } from "../../tests/e2e/webdriver.mjs";
import {
  formatRatio,
  median,
  PAIRS,
  pairedRatio,
  WARMUP,
} from "../lib/paired.mjs";
import { programBelow, treeCpuSecondsByName } from "../lib/proc_tree.mjs";
import {
  formatArea,
  paintedArea,
  webProcessBelow,
  WINDOW_PIXELS,
} from "../lib/damage.mjs";
import { recordPaired } from "../lib/results.mjs";

const [app, driver, driverPid] = process.argv.slice(2);
const WINDOW_S = Number(process.env.BENCH_FFPLAY_WINDOW_S ?? 10);
const root = join(process.env.HOME, "bench-against-ffplay");
const dataFolder = join(process.env.XDG_DATA_HOME, "com.pelmo.tandrel");
const track = join(root, "music", "tone.mp3");
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const load = () => readFileSync("/proc/loadavg", "utf8").split(" ")[0];

function makeFolder() {
  rmSync(root, { recursive: true, force: true });
  mkdirSync(join(root, "music"), { recursive: true });
  // Ten minutes of a tone whose loudness wavers, so the level bars move all run long.
  execFileSync("ffmpeg", [
    "-loglevel",
    "error",
    "-f",
    "lavfi",
    "-i",
    "sine=frequency=440:duration=600",
    "-af",
    "volume='0.3+0.2*sin(2*PI*t)':eval=frame",
    track,
  ]);
  mkdirSync(dataFolder, { recursive: true });
  writeFileSync(
    join(dataFolder, "settings.json"),
    JSON.stringify({ obsAutoConnect: false, bgmRootPath: root }),
  );
}

// CPU seconds per second of the tree under `pid` over one window, in total and by process name.
async function cpuShare(pid) {
  const before = treeCpuSecondsByName(pid);
  const started = performance.now();
  await sleep(WINDOW_S * 1000);
  const seconds = (performance.now() - started) / 1000;
  const byName = {};
  let cpu = 0;
  for (const [name, total] of treeCpuSecondsByName(pid)) {
    byName[name] = (total - (before.get(name) ?? 0)) / seconds;
    cpu += byName[name];
  }
  return { cpu, byName, load: Number(load()) };
}

async function ffplayShare(pulseServer) {
  const env = {
    ...process.env,
    SDL_AUDIODRIVER: "pulseaudio",
    PULSE_SERVER: pulseServer,
    PULSE_SINK: APP_SINK,
  };
  const proc = startProcess(
    "ffplay",
    ["-nodisp", "-autoexit", "-loglevel", "error", track],
    {
      env,
      cwd: root,
      log: join(root, "ffplay.log"),
    },
  );
  try {
    await sleep(1000); // past its start-up
    if (proc.child.exitCode !== null)
      throw new Error(`ffplay ended early; see ${join(root, "ffplay.log")}`);
    return await cpuShare(proc.child.pid);
  } finally {
    await stopProcess(proc, { ask: (child) => child.kill("SIGTERM") });
  }
}

const pct = (share) => `${(share * 100).toFixed(1)} %`;
const byProcess = (runs) => {
  const names = [...new Set(runs.flatMap((run) => Object.keys(run.byName)))];
  return names
    .map(
      (name) =>
        `${name} ${pct(median(runs.map((run) => run.byName[name] ?? 0)))}`,
    )
    .join(", ");
};

makeFolder();
const pulse = await startPulse(root);
const session = await WebDriverSession.start(
  driver,
  soundWrapper(root, app, pulse.server),
);
try {
  const until = async (script, what) => {
    for (let i = 0; i < 100; i++) {
      if (await session.execute(script)) return;
      await sleep(100);
    }
    throw new Error(`timed out waiting for ${what}`);
  };
  const click = (selector) =>
    session.execute(
      `document.querySelector(${JSON.stringify(selector)}).click()`,
    );
  const transport = (state) =>
    until(
      `return document.querySelector('[data-transport]').dataset.transportState === '${state}'`,
      state,
    );
  await until(
    "return !!document.querySelector('[data-tab=player]')",
    "the page",
  );
  await click("[data-tab=player]");
  await until(
    "return !!document.querySelector('[data-track=\"tone.mp3\"]')",
    "the track list",
  );
  await session.execute(
    "document.querySelector('[data-track=\"tone.mp3\"]').dispatchEvent(new MouseEvent('dblclick', { bubbles: true }))",
  );
  await transport("playing");
  // A figure taken while no sound flows (an output that failed to open) would mean nothing.
  await until(
    "return !/scaleY\\(0(\\.0+)?\\)/.test(document.querySelector('[data-master-meter]').style.transform || 'scaleY(0)')",
    "the level bars to move",
  );
  const pid = programBelow(Number(driverPid), app);
  const player = { a: [], b: [] };
  const mixer = { a: [], b: [] };
  const chat = { a: [], b: [] };
  // One window of the app with `tab` shown, then one of ffplay.
  const pairOn = async (tab, runs, keep) => {
    await click(`[data-tab=${tab}]`);
    await sleep(1000);
    const app = await cpuShare(pid);
    const peer = await ffplayShare(pulse.server);
    if (!keep) return;
    runs.a.push(app);
    runs.b.push(peer);
  };
  for (let i = 0; i < WARMUP + PAIRS; i++) {
    await pairOn("player", player, i >= WARMUP);
    await pairOn("mixer", mixer, i >= WARMUP);
    await pairOn("chat", chat, i >= WARMUP);
  }
  await click("[data-tab=player]");
  // Apart from the CPU windows: the tracing slows the web process.
  const painted = await paintedArea(
    webProcessBelow(pid),
    WINDOW_S,
    WINDOW_PIXELS,
  );
  console.log(
    `Playing against ffplay: the app's process tree and ffplay, ${WINDOW_S} s windows in turn, ` +
      `the same 10-minute tone into the same PulseAudio null sink`,
  );
  const line = (id, title, runs, goal) => {
    const ratio = pairedRatio(runs, "cpu");
    const loads = [...runs.a, ...runs.b].map((run) => run.load);
    console.log(
      `  ${title}: ${formatRatio(ratio)} of ffplay (goal <= ${goal}x); app ${pct(ratio.a)} of one core ` +
        `(${byProcess(runs.a)}), ffplay ${pct(ratio.b)}; load ${Math.min(...loads)}..${Math.max(...loads)}`,
    );
    recordPaired("against_ffplay", id, runs, "cpu", loads, (r) => `app ${pct(r.a)} of one core, ffplay ${pct(r.b)}`);
  };
  line("player_shown", "playing, PLAYER tab shown", player, 1.5);
  line("player_other_tab", "playing, CHAT tab shown (no music on screen)", chat, 1.2);
  line("player_mixer_tab", "playing, MIXER tab shown (the music strip's bars)", mixer, 1.2);
  console.log(`  painted while playing, PLAYER tab shown: ${formatArea(painted)}`);
} finally {
  await session.close().catch(() => {});
  await pulse.stop();
  rmSync(root, { recursive: true, force: true });
}
