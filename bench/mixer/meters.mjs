// Mixer meters: a stand-in OBS sends levels of five inputs every 50 ms (as
// OBS does) and the music engine plays a looping tone (its meter comes at
// about 60 Hz), so all six strips move. Against the same connected page with
// neither, in turn (paired windows): the CPU of the app's web process and of
// its whole tree, and the longest gap between animation frames.
// Goals: under 5 % of one core extra, no frame gap over 50 ms.
// Usage: node meters.mjs APP WEBDRIVER_URL DRIVER_PID  (under with_display.sh)
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { healthyAnswers, startFakeObs } from "../../tests/e2e/obs/fake_obs.mjs";
import { WebDriverSession } from "../../tests/e2e/webdriver.mjs";
import { formatRatio, median, pairedRatio, runPairs } from "../lib/paired.mjs";
import { CLOCK_TICKS, treeCpuSecondsByName } from "../lib/proc_tree.mjs";
import { sleep } from "../lib/spawn_view.mjs";

const [app, driverUrl, driverPid] = process.argv.slice(2);
const WINDOW_S = Number(process.env.BENCH_MIXER_WINDOW_S ?? 10);
const PAIRS = Number(process.env.BENCH_MIXER_PAIRS ?? 5);
const GAP_WINDOW_MS = 5000;
const METER_INTERVAL_MS = 50;
const INPUTS = ["Mic/Aux", "Desk", "Game", "Music", "Voice Chat"];
const dataFolder = join(process.env.XDG_DATA_HOME, "com.pelmo.tandrel");
const tone = join(process.env.HOME, "bench-tone.wav");

// The app is the driver's child; its tree holds WebKit's web and network processes.
function appPid() {
  for (const entry of readdirSync("/proc").filter((e) => /^\d+$/.test(e))) {
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (parent === Number(driverPid) && readFileSync(`/proc/${entry}/cmdline`, "utf8").startsWith(app)) return Number(entry);
    } catch {}
  }
  throw new Error("the app's process was not found below the driver");
}

// Levels that change with every event, different per input and channel.
let tick = 0;
function meterEvent() {
  tick++;
  return {
    inputs: INPUTS.map((inputName, i) => {
      const level = (phase) => 0.3 + 0.25 * Math.sin(tick * 0.7 + i + phase);
      return { inputName, inputLevelsMul: [[level(0) * 0.7, level(0), level(0)], [level(1) * 0.7, level(1), level(1)]] };
    }),
  };
}

async function waitFor(session, script, what) {
  for (let i = 0; i < 200; i++) {
    if (await session.execute(script)) return;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}`);
}

// In the page: the longest gap between animation frames over a window.
const FRAME_GAPS = `
  const [windowMs, done] = arguments;
  let last = performance.now(), longest = 0, frames = 0;
  const start = last;
  const frame = (now) => {
    longest = Math.max(longest, now - last);
    last = now;
    frames++;
    if (now - start < windowMs) requestAnimationFrame(frame);
    else done({ longestGapMs: longest, frames });
  };
  requestAnimationFrame(frame);`;

// In the page: how many strips show a moving bar.
const MOVING_STRIPS = `
  return [...document.querySelectorAll("[data-strip] [data-meter=left]")].filter((bar) => bar.style.transform !== "scaleY(0)").length`;

const invoke = (session, cmd, args) =>
  session.executeAsync(
    `const [cmd, args, done] = arguments;
     window.__TANDREL__.core.invoke(cmd, args).then(() => done(null), (e) => done(String(e)));`,
    [cmd, args],
  );

execFileSync("sox", ["-n", "-r", "44100", "-c", "2", tone, "synth", "30", "sine", "440", "vol", "0.5"]);
const obs = await startFakeObs({ answers: { ...healthyAnswers(), SetInputVolume: () => ({}), SetInputMute: () => ({}) } });
mkdirSync(dataFolder, { recursive: true });
writeFileSync(
  join(dataFolder, "settings.json"),
  JSON.stringify({ obsIp: "127.0.0.1", obsPort: String(obs.port), obsAutoConnect: true }),
);
const session = await WebDriverSession.start(driverUrl, app);
let pump;
try {
  const pid = appPid();
  await waitFor(session, "return document.getElementById('obs-sync-state')?.textContent.trim() === 'SYNCED'", "SYNCED");

  const moving = async (on) => {
    clearInterval(pump);
    if (on) {
      pump = setInterval(() => obs.sendEvent("InputVolumeMeters", meterEvent()), METER_INTERVAL_MS);
      const error = await invoke(session, "play_bgm", { path: tone, startSecs: 0, fadeInSecs: 0, volumeDb: 0, repeatOne: true });
      if (error) throw new Error(`play_bgm: ${error}`);
    } else {
      const error = await invoke(session, "stop_bgm", {});
      if (error) throw new Error(`stop_bgm: ${error}`);
    }
    // The music meter runs on for 30 frames after a stop.
    await sleep(2000);
  };
  const measure = async (on) => {
    await moving(on);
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
    return { tree: Math.max(tree / seconds, floor), web: Math.max(web / seconds, floor) };
  };

  // The inputs come with the first levels; slots 3 and 4 start at 0 %, which shows no level.
  await moving(true);
  await waitFor(session, "return document.querySelector('[data-strip=slot4]')?.dataset.disabled === 'false'", "slot 4 assigned");
  await session.execute(`for (const id of ["slot3", "slot4"])
    [...document.querySelectorAll("[data-strip=" + id + "] button")].find((b) => b.textContent === "N").click();`);
  await waitFor(session, `${MOVING_STRIPS} === 6`, "all six strips moving");
  const results = await runPairs(
    () => measure(true),
    () => measure(false),
    { pairs: PAIRS },
  );
  await moving(true);
  const gapsMoving = await session.executeAsync(FRAME_GAPS, [GAP_WINDOW_MS]);
  await moving(false);
  const gapsIdle = await session.executeAsync(FRAME_GAPS, [GAP_WINDOW_MS]);

  const percent = (share) => `${(share * 100).toFixed(2)} %`;
  const web = pairedRatio(results, "web");
  const tree = pairedRatio(results, "tree");
  const extraWeb = median(results.a.map((a, i) => a.web - results.b[i].web));
  const extraTree = median(results.a.map((a, i) => a.tree - results.b[i].tree));
  console.log(`Mixer meters: OBS levels of 5 inputs every ${METER_INTERVAL_MS} ms plus the music meter, ${WINDOW_S} s windows`);
  console.log(`  web process: moving ${percent(web.a)} of one core, idle ${percent(web.b)}, ${formatRatio(web)}`);
  console.log(`    extra while moving (median of pairs): ${percent(extraWeb)} (goal < 5 %: ${extraWeb < 0.05 ? "met" : "not met"})`);
  console.log(`  whole app (UI + web + network, the music engine included): moving ${percent(tree.a)}, idle ${percent(tree.b)}`);
  console.log(`    extra while moving: ${percent(extraTree)}`);
  console.log(
    `  longest frame gap over ${GAP_WINDOW_MS / 1000} s: moving ${gapsMoving.longestGapMs.toFixed(1)} ms (${gapsMoving.frames} frames), ` +
      `idle ${gapsIdle.longestGapMs.toFixed(1)} ms (goal <= 50 ms: ${gapsMoving.longestGapMs <= 50 ? "met" : "not met"})`,
  );
} finally {
  clearInterval(pump);
  await session.close().catch(() => {});
  await obs.stop();
  rmSync(tone, { force: true });
}
