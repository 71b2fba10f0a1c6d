// The music engine heard beside a busy machine, against paplay on the same
// PulseAudio server at the same time: each plays the same chirp into a null
// sink of its own, both monitors are recorded, and the recordings tell
//  - dropouts: the share of 100 ms windows holding a gap (a run of silence
//    that a steady chirp never has),
//  - drift: where in the chirp the sound is against the time since it began,
//    per minute of play (behind is negative);
// then a switch as the page makes it (stop, 100 ms, play): from the play
// command to the new sound heard; and the engine's fade-out of 1 s heard:
// from the command to silence.
// The load is `stress-ng --cpu` beside it at the same nice level as the app.
// Usage: node heard.mjs ENGINE_PLAYER (run inside with_display.sh's namespace
// or anywhere pulseaudio may start). BENCH_HEARD_LOAD=0 runs without load.
import { execFileSync, spawn } from "node:child_process";
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chirpPosition, frequency as frequencyAt } from "../../tests/e2e/audio/analysis.mjs";
import { RATE, startRecording } from "../../tests/e2e/audio/recorder.mjs";
import { startProcess, stopProcess } from "../../tests/e2e/obs/process.mjs";
import { median } from "../lib/paired.mjs";
import { record, recordSkipped, spread } from "../lib/results.mjs";

const [enginePlayer] = process.argv.slice(2);
const ROUNDS = Number(process.env.BENCH_HEARD_ROUNDS ?? 3);
const PLAY_S = Number(process.env.BENCH_HEARD_PLAY_S ?? 40);
const HOGS = Number(process.env.BENCH_HEARD_LOAD ?? 16);
const FADE_S = 1;
const CHIRP = { f0: 200, f1: 2000, secs: PLAY_S + 2 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const load = () => readFileSync("/proc/loadavg", "utf8").split(" ")[0];

const root = mkdtempSync(join(tmpdir(), "bench-heard-"));
const SINKS = { engine: "bench_engine", peer: "bench_peer" };

async function startPulse() {
  const runtime = join(root, "pulse");
  mkdirSync(runtime, { recursive: true, mode: 0o700 });
  const socket = join(runtime, "native");
  const env = {
    ...process.env,
    HOME: root,
    XDG_RUNTIME_DIR: runtime,
    PULSE_RUNTIME_PATH: runtime,
  };
  const args = [
    "-n",
    "--daemonize=no",
    "--exit-idle-time=-1",
    "--use-pid-file=no",
    "--disable-shm=yes",
  ];
  args.push(
    "-L",
    `module-native-protocol-unix socket=${socket} auth-anonymous=1`,
  );
  for (const sink of Object.values(SINKS))
    args.push("-L", `module-null-sink sink_name=${sink}`);
  const proc = startProcess("pulseaudio", args, {
    env,
    cwd: root,
    log: join(root, "pulseaudio.log"),
  });
  for (let i = 0; i < 100 && !existsSync(socket); i++) await sleep(50);
  if (!existsSync(socket))
    throw new Error(
      `pulseaudio did not start; see ${join(root, "pulseaudio.log")}`,
    );
  return { server: `unix:${socket}`, stop: () => stopProcess(proc) };
}

function run(command, args, env, onLine = () => {}) {
  const child = spawn(command, args, {
    env: { ...process.env, ...env },
    stdio: ["ignore", "pipe", "inherit"],
  });
  child.stdout.on("data", (chunk) =>
    String(chunk).split("\n").filter(Boolean).forEach(onLine),
  );
  return new Promise((resolve, reject) =>
    child.once("exit", (code) =>
      code === 0
        ? resolve()
        : reject(new Error(`${command} ended with ${code}`)),
    ),
  );
}

function startLoad() {
  if (!HOGS) return { stop: async () => {} };
  const proc = startProcess("stress-ng", ["--cpu", String(HOGS), "--quiet"], {
    env: process.env,
    cwd: root,
    log: join(root, "stress.log"),
  });
  return {
    stop: () => stopProcess(proc, { ask: (child) => child.kill("SIGTERM") }),
  };
}

// The first sample above the floor: where the sound began.
function onset(samples) {
  for (let i = 0; i < samples.length; i++)
    if (Math.abs(samples[i]) > 0.02) return i;
  return -1;
}

// A gap: a run of 1 ms of near silence, which a 0.5 sine above 200 Hz never holds.
function hasGap(samples, from, to) {
  let quiet = 0;
  for (let i = from; i < to; i++) {
    if (Math.abs(samples[i]) < 0.002) {
      if (++quiet >= RATE / 1000) return true;
    } else quiet = 0;
  }
  return false;
}

// The frequency of samples [from, from + size) of a recording at RATE.
const frequency = (samples, from, size) => frequencyAt(samples, from, size, RATE);

// A stop is heard at once, and a start under load may come late: the engine
// is judged up to this long before its stop.
const BEFORE_STOP_MS = 250;

// Dropouts and drift of one recorded chirp, up to index `end` when given.
function judgeChirp(samples, end = Infinity) {
  const start = onset(samples);
  if (start < 0) throw new Error("nothing was heard");
  const span = Math.min((PLAY_S - 1) * RATE, end - start);
  const window = RATE / 10;
  let windows = 0;
  let gaps = 0;
  for (
    let at = start;
    at + window <= start + span && at + window <= samples.length;
    at += window, windows++
  ) {
    if (hasGap(samples, at, at + window)) gaps++;
  }
  // Where the chirp is, 2 to 4 s before the end of the span, against the time since its start.
  const offsets = [];
  const size = RATE / 20;
  for (
    let at = start + span - 4 * RATE;
    at + size <= start + span - 2 * RATE;
    at += size
  ) {
    const freq = frequency(samples, at, size);
    if (freq > 0)
      offsets.push(chirpPosition(freq, CHIRP) - (at + size / 2 - start) / RATE);
  }
  const elapsed = (span - 3 * RATE) / RATE;
  return {
    dropouts: gaps / Math.max(windows, 1),
    driftPerMin: (median(offsets) / elapsed) * 60,
  };
}

// The fade-out heard: from the command to the start of the silence that
// lasts (half a second), so a dropout on the way down is not taken for its end.
function judgeFade(recording, commandAt) {
  const from = recording.indexAt(commandAt);
  const samples = recording.samples(from, recording.indexAt(commandAt + 4000));
  const quietFor = RATE / 2;
  let quiet = 0;
  for (let i = 0; i < samples.length; i++) {
    quiet = Math.abs(samples[i]) < 0.002 ? quiet + 1 : 0;
    if (quiet >= quietFor)
      return recording.timeOf(from + i - quiet + 1) - commandAt;
  }
  return NaN;
}

// The switch heard: from the play command to the first sound after the
// silence that the stop left.
function judgeSwitch(recording, stopAt, playAt) {
  const from = recording.indexAt(stopAt);
  const samples = recording.samples(from, recording.indexAt(playAt + 3000));
  const window = RATE / 100;
  let at = 0;
  while (
    at + window <= samples.length &&
    samples.slice(at, at + window).some((x) => Math.abs(x) >= 0.002)
  )
    at += window;
  while (at < samples.length && Math.abs(samples[at]) <= 0.02) at++;
  return at < samples.length ? recording.timeOf(from + at) - playAt : NaN;
}

async function round(pulse, track) {
  const recordings = Object.fromEntries(
    Object.entries(SINKS).map(([who, sink]) => [
      who,
      startRecording({ server: pulse.server, device: `${sink}.monitor` }),
    ]),
  );
  await sleep(300);
  const loadBefore = load();
  const env = { SDL_AUDIODRIVER: "pulseaudio", PULSE_SERVER: pulse.server };
  let stopAt = Infinity;
  await Promise.all([
    run(
      enginePlayer,
      [track, String(PLAY_S)],
      { ...env, PULSE_SINK: SINKS.engine },
      (line) => {
        const [what, ms] = line.split(" ");
        if (what === "stop") stopAt = Number(ms);
      },
    ).then(() => {
      // A player that does not print its stop stopped just before it ended.
      if (!Number.isFinite(stopAt)) stopAt = Date.now();
    }),
    run(
      "paplay",
      [`--server=${pulse.server}`, `--device=${SINKS.peer}`, track],
      {},
    ),
  ]);
  const at = {};
  await run(
    enginePlayer,
    [track, "3", String(FADE_S)],
    { ...env, PULSE_SINK: SINKS.engine },
    (line) => {
      const [what, ms] = line.split(" ");
      at[what] = Number(ms);
    },
  );
  await sleep(500);
  const loadAfter = load();
  for (const r of Object.values(recordings)) await r.stop();
  const engine = judgeChirp(
    recordings.engine.samples(),
    recordings.engine.indexAt(stopAt - BEFORE_STOP_MS),
  );
  const peer = judgeChirp(recordings.peer.samples());
  return {
    engine,
    peer,
    switchMs: judgeSwitch(recordings.engine, at.stop, at.play),
    fadeMs: judgeFade(recordings.engine, at.fade),
    load: `${loadBefore}..${loadAfter}`,
    loads: [loadBefore, loadAfter],
  };
}

const pct = (x) => `${(x * 100).toFixed(1)} %`;
const range = (values, f) =>
  `${f(Math.min(...values))}..${f(Math.max(...values))}`;

const pulse = await startPulse();
const track = join(root, "chirp.wav");
execFileSync("sox", [
  "-n",
  "-r",
  "44100",
  "-c",
  "2",
  track,
  "synth",
  String(CHIRP.secs),
  "sine",
  `${CHIRP.f0}:${CHIRP.f1}`,
  "vol",
  "0.5",
]);
const hogs = startLoad();
const results = [];
try {
  await sleep(HOGS ? 2000 : 0);
  for (let i = 0; i < ROUNDS; i++) results.push(await round(pulse, track));
} finally {
  await hogs.stop();
  await pulse.stop();
  rmSync(root, { recursive: true, force: true });
}

const of = (who, key) => results.map((r) => r[who][key]);
const ms = (x) => `${x.toFixed(0)} ms`;
const s = (x) => `${x >= 0 ? "+" : ""}${x.toFixed(2)} s`;
console.log(
  `Music heard beside ${HOGS ? `stress-ng --cpu ${HOGS}` : "no extra load"} on ${execFileSync("nproc").toString().trim()} cores, ${ROUNDS} rounds of ${PLAY_S} s, engine and paplay at the same time`,
);
console.log(
  `  load average per round: ${results.map((r) => r.load).join(", ")}`,
);
console.log(
  `  dropouts (100 ms windows with a gap): engine ${pct(median(of("engine", "dropouts")))} (${range(of("engine", "dropouts"), pct)}), paplay ${pct(median(of("peer", "dropouts")))} (${range(of("peer", "dropouts"), pct)}) (goal: engine <= paplay)`,
);
console.log(
  `  drift against the clock per minute: engine ${s(median(of("engine", "driftPerMin")))} (${range(of("engine", "driftPerMin"), s)}), paplay ${s(median(of("peer", "driftPerMin")))} (${range(of("peer", "driftPerMin"), s)})`,
);
const switches = results.map((r) => r.switchMs);
console.log(
  `  switch (stop, 100 ms, play): play command to the new sound heard: median ${ms(median(switches))} (${range(switches, ms)})`,
);
const fades = results.map((r) => r.fadeMs);
console.log(
  `  fade-out of ${FADE_S} s, command to silence heard: median ${ms(median(fades))} (${range(fades, ms)}) (the output's latency included; goal ${FADE_S * 1000} ms)`,
);
const loads = results.flatMap((r) => r.loads);
const goals = [
  ["load_dropouts", { ...spread(of("engine", "dropouts")), unit: "share", peer: median(of("peer", "dropouts")) }],
  ["load_drift", { ...spread(of("engine", "driftPerMin")), unit: "s/min", peer: median(of("peer", "driftPerMin")) }],
  ["load_fade", { ...spread(fades), unit: "ms" }],
];
for (const [id, figure] of goals) {
  if (HOGS) record("heard", id, { ...figure, detail: `stress-ng --cpu ${HOGS}` }, loads);
  else recordSkipped("heard", id, "run without load (BENCH_HEARD_LOAD=0)");
}
