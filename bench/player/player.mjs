// Heard player benchmark, with real OBS and the app's sound recorded from a
// private PulseAudio sink:
// - scene switch to new music audible (fade-out 0): from OBS's scene change
//   event to the first recorded sample of the new track;
// - resume accuracy after 60 s away from MAIN: where the chirp is heard
//   against where it would have been;
// - CPU of the page (WebKit's web process) and of the whole app while a track
//   plays with the PLAYER tab and its progress bar shown, against the same
//   page with nothing playing, as shares of one core.
// Each switch is also timed step by step from OBS's event: the page's
// scene-change, its stop, its length read and its play (sent and answered).
// Usage: node player.mjs APP WEBDRIVER_URL WEBDRIVER_PID
// The switches run on the machine as it is, then again beside
// `stress-ng --cpu N` (BENCH_PLAYER_LOAD=N, default 16; 0 leaves that out);
// BENCH_PLAYER_ONLY_SWITCH=1 leaves out the resume and CPU figures.
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { chirpPosition, isTone, onsetBefore } from "../../tests/e2e/audio/analysis.mjs";
import { startAppWithSound } from "../../tests/e2e/audio/app.mjs";
import { heard, waitToHear } from "../../tests/e2e/audio/listen.mjs";
import { RATE, startRecording } from "../../tests/e2e/audio/recorder.mjs";
import { chirp, tone } from "../../tests/e2e/audio/tracks.mjs";
import { EventSubscription } from "../../tests/e2e/obs/client.mjs";
import { connectObs, startObs } from "../../tests/e2e/obs/index.mjs";
import { click, waitFor, waitForPage } from "../../tests/e2e/obs/page.mjs";
import { APP_MONITOR } from "../../tests/e2e/obs/pulse.mjs";
import { LoadSamples } from "../lib/load.mjs";
import { median } from "../lib/paired.mjs";
import { programBelow, treeCpuSecondsByName } from "../lib/proc_tree.mjs";
import { record, recordSkipped, spread } from "../lib/results.mjs";
import { startStress, STRESS_SETTLE_MS } from "../lib/stress.mjs";

const [app, driver, driverPid] = process.argv.slice(2);
const SWITCHES = Number(process.env.BENCH_PLAYER_SWITCHES ?? 9);
const AWAY_S = Number(process.env.BENCH_PLAYER_AWAY_S ?? 60);
const CPU_WINDOW_S = Number(process.env.BENCH_PLAYER_CPU_WINDOW_S ?? 15);
const HOGS = Number(process.env.BENCH_PLAYER_LOAD ?? 16);
const ONLY_SWITCH = process.env.BENCH_PLAYER_ONLY_SWITCH === "1";
const root = join(process.env.HOME, "bench-player-heard");
const dataFolder = join(process.env.XDG_DATA_HOME, "com.pelmo.tandrel");
const at = (name) => join(root, name);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const CHIRP = { f0: 200, f1: 800, secs: 180 };
const TONES = { PAUSE: 1100, STANDBY: 1500 };

function makeSetUp(obsPort) {
  rmSync(root, { recursive: true, force: true });
  mkdirSync(root, { recursive: true });
  chirp(at("main.wav"), CHIRP);
  tone(at("pause.wav"), { freq: TONES.PAUSE, secs: 180 });
  tone(at("standby.wav"), { freq: TONES.STANDBY, secs: 180 });
  const song = (id) => ({ title: id, fadeIn: 0, fadeOut: 0, volumeAdjust: 0, path: at(id) });
  mkdirSync(dataFolder, { recursive: true });
  writeFileSync(
    join(dataFolder, "track.json"),
    JSON.stringify({
      songs: { "main.wav": song("main.wav"), "pause.wav": song("pause.wav"), "standby.wav": song("standby.wav") },
      sceneAssignments: {
        main_youtube: { type: "song", id: "main.wav" },
        pause: { type: "song", id: "pause.wav" },
        standby: { type: "song", id: "standby.wav" },
      },
    }),
  );
  writeFileSync(
    join(dataFolder, "settings.json"),
    JSON.stringify({ obsIp: "127.0.0.1", obsPort: String(obsPort), obsAutoConnect: true }),
  );
}

// The app's UI process: the automation build below this run's driver (a run
// beside this one has processes of the same name).
const appPid = () => programBelow(Number(driverPid), app);

async function cpuShares(pid) {
  const before = treeCpuSecondsByName(pid);
  const started = performance.now();
  await sleep(CPU_WINDOW_S * 1000);
  const seconds = (performance.now() - started) / 1000;
  const shares = {};
  let total = 0;
  for (const [name, used] of treeCpuSecondsByName(pid)) {
    shares[name] = (used - (before.get(name) ?? 0)) / seconds;
    total += shares[name];
  }
  // /proc gives command names cut to 15 characters.
  const page = Object.entries(shares).find(([name]) => name.startsWith("WebKitWebProc"))?.[1] ?? 0;
  return { page, total, shares };
}

// In the page: animation frames per second, counted over one second.
const FRAME_RATE = `const done = arguments[0]; let frames = 0;
  const frame = () => { frames++; requestAnimationFrame(frame); };
  requestAnimationFrame(frame);
  setTimeout(() => done(frames), 1000);`;

// In the page: the clock time of every scene-change and of every audio
// command handed to the shell's bridge and answered by it (the page object
// is frozen; its calls and answers are window messages), kept in
// window.__switchSteps.
const TRACE_STEPS = `const steps = (window.__switchSteps = []);
  const calls = new Map();
  window.addEventListener("scene-change", (e) => steps.push({ step: "scene-change", at: Date.now() }), true);
  // The player's wait after the stop is the one timer of 100 ms.
  const setTimer = window.setTimeout.bind(window);
  window.setTimeout = (run, ms, ...rest) =>
    ms === 100 && typeof run === "function"
      ? setTimer(() => { steps.push({ step: "wait ended", at: Date.now() }); run(); }, ms, ...rest)
      : setTimer(run, ms, ...rest);
  window.addEventListener("message", (e) => {
    const data = e.data;
    if (!data || typeof data !== "object") return;
    if (data.__tandrel === "call" && /bgm|audio_metadata/.test(data.cmd)) {
      calls.set(data.id, data.cmd);
      steps.push({ step: data.cmd + " sent", at: Date.now() });
    } else if (data.__tandrel === "reply" && calls.has(data.id)) {
      steps.push({ step: calls.get(data.id) + " answered", at: Date.now() });
      calls.delete(data.id);
    }
  }, true);`;
const TAKE_STEPS = "const steps = window.__switchSteps.splice(0); return steps;";
const STEPS = [
  "scene-change",
  "stop_bgm sent",
  "read_audio_metadata sent",
  "read_audio_metadata answered",
  "wait ended",
  "play_bgm sent",
  "play_bgm answered",
];

const pct = (share) => `${(share * 100).toFixed(2)} %`;

const obs = await startObs({ password: "", startScene: "PAUSE" });
const client = await connectObs(obs.port, "", EventSubscription.Scenes);
makeSetUp(obs.port);
const recording = startRecording({ server: obs.pulseServer, device: APP_MONITOR });
const session = await startAppWithSound({
  dir: process.env.HOME,
  app,
  webdriver: driver,
  pulseServer: obs.pulseServer,
});

// The clock time at which OBS announces `scene`.
function announced(scene) {
  return new Promise((resolve) => {
    const listener = ({ sceneName }) => {
      if (sceneName !== scene) return;
      client.off("CurrentProgramSceneChanged", listener);
      resolve(Date.now());
    };
    client.on("CurrentProgramSceneChanged", listener);
  });
}

async function switchTo(scene) {
  const seen = announced(scene);
  await client.call("SetCurrentProgramScene", { sceneName: scene });
  return seen;
}

// Switches between PAUSE and STANDBY, the first one unmeasured: the delay
// from OBS's event to the new music heard, each step of the page on the way,
// and the load at each switch. A switch not heard within HEARD_WITHIN_MS
// counts as that long (the median stays a true lower bound while fewer than
// half are missed) and as missed.
const HEARD_WITHIN_MS = 5000;
let scene = "PAUSE";
async function switchDelays() {
  const loads = new LoadSamples();
  const delays = [];
  const steps = Object.fromEntries(STEPS.map((step) => [step, []]));
  let missed = 0;
  for (let i = 0; i < SWITCHES + 1; i++) {
    await sleep(1500);
    scene = scene === "PAUSE" ? "STANDBY" : "PAUSE";
    await session.execute(TAKE_STEPS);
    const eventAt = await switchTo(scene);
    const found = await waitToHear(recording, isTone(TONES[scene]), eventAt, HEARD_WITHIN_MS);
    if (i === 0) continue;
    loads.sample();
    if (!found) {
      delays.push(HEARD_WITHIN_MS);
      missed++;
      continue;
    }
    const from = recording.indexAt(eventAt - 500);
    const samples = recording.samples(from, recording.indexAt(found.t));
    const onset = from + onsetBefore(samples, samples.length - 1);
    delays.push(recording.timeOf(onset) - eventAt);
    const seen = await session.execute(TAKE_STEPS);
    for (const step of STEPS) {
      const at = seen.find((s) => s.step === step);
      if (at) steps[step].push(at.at - eventAt);
    }
  }
  return { delays, steps, loads, missed };
}

const missedText = ({ missed }) => (missed ? `${missed} not heard within ${HEARD_WITHIN_MS} ms, counted as that` : "");
const switchFigure = (run, ...notes) => ({
  ...spread(run.delays),
  unit: "ms",
  detail: [...notes, missedText(run)].filter(Boolean).join("; ") || undefined,
});

function switchLine(run, beside, goal) {
  const { delays, steps } = run;
  console.log(
    `  scene switch to new music audible (fade-out 0), ${beside}: median ${median(delays).toFixed(0)} ms, ` +
      `range ${Math.min(...delays).toFixed(0)}..${Math.max(...delays).toFixed(0)} ms over ${delays.length} switches` +
      `${run.missed ? ` (${missedText(run)})` : ""}, ${run.loads.text()} (goal: median < ${goal})`,
  );
  console.log(`    of which the player's fixed wait after the stop: 100 ms`);
  for (const step of STEPS) {
    const times = steps[step];
    if (times.length)
      console.log(
        `    OBS's event to ${step}: median ${median(times).toFixed(0)} ms (${Math.min(...times).toFixed(0)}..${Math.max(...times).toFixed(0)})`,
      );
  }
}

// Resume accuracy after time away from MAIN, then CPU while playing and idle;
// prints every figure.
async function resumeAndCpu(switchLines) {
  // Resume accuracy after time away from MAIN.
  await switchTo("MAIN_YOUTUBE");
  const chirpWindow = (w) => w.rms > 0.005 && w.freq > CHIRP.f0 - 5 && w.freq < CHIRP.f1 + 5;
  await sleep(5000);
  const leaveAt = await switchTo("PAUSE");
  const last = heard(recording, leaveAt - 3000, leaveAt)
    .filter(chirpWindow)
    .at(-1);
  await sleep(AWAY_S * 1000 - (Date.now() - leaveAt));
  const backAt = await switchTo("MAIN_YOUTUBE");
  const back = await waitToHear(recording, chirpWindow, backAt, 5000);
  if (!last || !back) throw new Error("the chirp was not heard around the time away");
  await sleep(1500);
  const offsets = heard(recording, back.t, back.t + 1000)
    .filter(chirpWindow)
    .map((w) => chirpPosition(w.freq, CHIRP) - (chirpPosition(last.freq, CHIRP) + (w.t - last.t) / 1000));
  const resumeMs = median(offsets) * 1000;

  // CPU while playing with the progress bar shown, then with nothing playing.
  const pid = appPid();
  await sleep(1000);
  const playing = await cpuShares(pid);
  const playingFps = await session.executeAsync(FRAME_RATE);
  await switchTo("MAIN_TWITCH");
  await sleep(2000);
  const idle = await cpuShares(pid);

  console.log(`Heard player (real OBS, sound recorded from a PulseAudio sink at ${RATE} Hz)`);
  switchLines();
  console.log(
    `  resume after ${AWAY_S} s away from MAIN: ${resumeMs >= 0 ? "+" : ""}${resumeMs.toFixed(0)} ms from where the chirp would be (goal <= 100 either way)`,
  );
  console.log(
    `  page CPU (WebKit web process), ${CPU_WINDOW_S} s each: playing with the PLAYER tab ${pct(playing.page)}, ` +
      `idle ${pct(idle.page)}, extra ${pct(playing.page - idle.page)} of one core (goal < 2 %)`,
  );
  console.log(
    `    the page ran ${playingFps} animation frames per second while playing (a display refreshes 60 times)`,
  );
  console.log(
    `    whole app: playing ${pct(playing.total)}, idle ${pct(idle.total)}, extra ${pct(playing.total - idle.total)} (decoding, metering and the meter events included)`,
  );
}

try {
  await waitForPage(session);
  await waitFor(
    () => session.execute("return document.getElementById('obs-sync-state')?.textContent.trim() === 'SYNCED'"),
    "the page linked to OBS",
    30_000,
  );
  await click(session, "[data-tab=player]");
  if (!(await waitToHear(recording, isTone(TONES.PAUSE), Date.now() - 10_000, 15_000))) throw new Error("no music");

  // Scene switch to new music audible, on the machine as it is, then loaded.
  await session.execute(TRACE_STEPS);
  const quiet = await switchDelays();
  record("player", "switch_quiet", switchFigure(quiet), quiet.loads.values);
  let loaded = null;
  if (HOGS) {
    const stress = startStress(HOGS, root);
    try {
      await sleep(STRESS_SETTLE_MS);
      loaded = await switchDelays();
    } finally {
      await stress.stop();
    }
    record("player", "switch_loaded", switchFigure(loaded, `stress-ng --cpu ${HOGS}`), loaded.loads.values);
  } else recordSkipped("player", "switch_loaded", "run without load (BENCH_PLAYER_LOAD=0)");
  const switchLines = () => {
    switchLine(quiet, "no extra load", 200);
    if (loaded) switchLine(loaded, `beside stress-ng --cpu ${HOGS}`, 400);
  };
  if (ONLY_SWITCH) {
    console.log(`Heard player (real OBS, sound recorded from a PulseAudio sink at ${RATE} Hz)`);
    switchLines();
  } else await resumeAndCpu(switchLines);
} finally {
  await session.close().catch(() => {});
  await recording.stop();
  await client.disconnect().catch(() => {});
  await obs.stop();
  rmSync(root, { recursive: true, force: true });
}
