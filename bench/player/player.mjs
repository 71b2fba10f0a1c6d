// Heard player benchmark, with real OBS and the app's sound recorded from a
// private PulseAudio sink:
// - scene switch to new music audible (fade-out 0): from OBS's scene change
//   event to the first recorded sample of the new track, on the machine as it
//   is and again beside `stress-ng --cpu BENCH_PLAYER_LOAD` (16; 0 leaves it out);
// - resume accuracy after 60 s away from MAIN: where the chirp is heard
//   against where it would have been;
// - CPU of the page (WebKit's web process) and of the whole app while a track
//   plays with the PLAYER tab and its progress bar shown, against the same
//   page with nothing playing, as shares of one core.
// Usage: node player.mjs APP WEBDRIVER_URL
import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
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
import { loadNow } from "../lib/load.mjs";
import { median } from "../lib/paired.mjs";
import { treeCpuSecondsByName } from "../lib/proc_tree.mjs";
import { record, recordSkipped, spread } from "../lib/results.mjs";
import { startStress, STRESS_SETTLE_MS } from "../lib/stress.mjs";

const [app, driver] = process.argv.slice(2);
const SWITCHES = Number(process.env.BENCH_PLAYER_SWITCHES ?? 9);
const AWAY_S = Number(process.env.BENCH_PLAYER_AWAY_S ?? 60);
const CPU_WINDOW_S = Number(process.env.BENCH_PLAYER_CPU_WINDOW_S ?? 15);
const STRESS = Number(process.env.BENCH_PLAYER_LOAD ?? 16);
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

// The app's UI process: the driver's child that runs the automation build.
function appPid() {
  const name = app.split("/").at(-1).slice(0, 15);
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readFileSync(`/proc/${entry}/comm`, "utf8").trim() === name) return Number(entry);
    } catch {}
  }
  throw new Error("the app's process was not found");
}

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

// Switches between PAUSE and STANDBY, the first one unmeasured: the delays
// from OBS's event to the new music heard, and the load at each switch. A
// switch not heard within HEARD_WITHIN_MS counts as that long (the median
// stays a true lower bound while fewer than half are missed) and as missed.
const HEARD_WITHIN_MS = 5000;
let scene = "PAUSE";
async function switchDelays() {
  const delays = [];
  const loads = [];
  let missed = 0;
  for (let i = 0; i < SWITCHES + 1; i++) {
    await sleep(1500);
    scene = scene === "PAUSE" ? "STANDBY" : "PAUSE";
    const eventAt = await switchTo(scene);
    const found = await waitToHear(recording, isTone(TONES[scene]), eventAt, HEARD_WITHIN_MS);
    loads.push(loadNow());
    if (!found) {
      if (i > 0) {
        delays.push(HEARD_WITHIN_MS);
        missed++;
      }
      continue;
    }
    const from = recording.indexAt(eventAt - 500);
    const samples = recording.samples(from, recording.indexAt(found.t));
    const onset = from + onsetBefore(samples, samples.length - 1);
    if (i > 0) delays.push(recording.timeOf(onset) - eventAt);
  }
  return { delays, loads, missed };
}

const missedText = ({ missed }) => (missed ? `${missed} not heard within ${HEARD_WITHIN_MS} ms, counted as that` : "");
const delayText = (run) =>
  `median ${median(run.delays).toFixed(0)} ms, range ${Math.min(...run.delays).toFixed(0)}..${Math.max(...run.delays).toFixed(0)} ms ` +
  `over ${run.delays.length} switches${run.missed ? ` (${missedText(run)})` : ""}`;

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
  const quiet = await switchDelays();
  record("player", "switch_quiet", { ...spread(quiet.delays), unit: "ms", detail: missedText(quiet) || undefined }, quiet.loads);
  let loaded = null;
  if (STRESS) {
    const stress = startStress(STRESS, root);
    try {
      await sleep(STRESS_SETTLE_MS);
      loaded = await switchDelays();
    } finally {
      await stress.stop();
    }
  }
  if (loaded)
    record(
      "player",
      "switch_loaded",
      { ...spread(loaded.delays), unit: "ms", detail: [`stress-ng --cpu ${STRESS}`, missedText(loaded)].filter(Boolean).join("; ") },
      loaded.loads,
    );
  else recordSkipped("player", "switch_loaded", "run without load (BENCH_PLAYER_LOAD=0)");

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
  console.log(
    `  scene switch to new music audible (fade-out 0): ${delayText(quiet)} (goal < 200), load ${quiet.loads.join(", ")}`,
  );
  if (loaded)
    console.log(
      `    beside stress-ng --cpu ${STRESS}: ${delayText(loaded)} (goal < 400), load ${loaded.loads.join(", ")}`,
    );
  console.log(`    of which the player's fixed wait after the stop: 100 ms`);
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
} finally {
  await session.close().catch(() => {});
  await recording.stop();
  await client.disconnect().catch(() => {});
  await obs.stop();
  rmSync(root, { recursive: true, force: true });
}
