// Player benchmark: what the app's process tree costs while a track plays
// into SDL's silent output, with the PLAYER tab shown and hidden, against the
// same window with the track stopped; and how often the page writes to the
// PLAYER tab's DOM meanwhile (React renders and the frames' style writes).
// Usage: node playing.mjs APP WEBDRIVER_URL WEBDRIVER_PID
import { execFileSync } from "node:child_process";
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { WebDriverSession } from "../../tests/e2e/webdriver.mjs";
import { CLOCK_TICKS, programBelow, treeCpuSecondsByName } from "../lib/proc_tree.mjs";

const [app, driver, driverPid] = process.argv.slice(2);
const WINDOW_S = Number(process.env.BENCH_PLAYING_WINDOW_S ?? 15);
const root = join(process.env.HOME, "bench-player");
const dataFolder = join(process.env.XDG_DATA_HOME, "com.pelmo.tandrel");
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function makeFolder() {
  rmSync(root, { recursive: true, force: true });
  mkdirSync(join(root, "music"), { recursive: true });
  // Two minutes of a tone whose loudness wavers, so the level bars move.
  execFileSync("ffmpeg", ["-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=120", "-af", "volume='0.3+0.2*sin(2*PI*t)':eval=frame", join(root, "music", "tone.mp3")]);
  mkdirSync(dataFolder, { recursive: true });
  writeFileSync(join(dataFolder, "settings.json"), JSON.stringify({ obsAutoConnect: false, bgmRootPath: root }));
}

async function cpuShare(pid) {
  const before = treeCpuSecondsByName(pid);
  const started = performance.now();
  await sleep(WINDOW_S * 1000);
  const seconds = (performance.now() - started) / 1000;
  let used = 0;
  const byProcess = [];
  for (const [name, total] of treeCpuSecondsByName(pid)) {
    const share = (total - (before.get(name) ?? 0)) / seconds;
    used += share * seconds;
    byProcess.push(`${name} ${(share * 100).toFixed(1)} %`);
  }
  return { cpu: Math.max(used, 1 / CLOCK_TICKS) / seconds, byProcess: byProcess.join(", ") };
}

// In the page: DOM changes in the PLAYER tab over 5 s, by kind.
const COUNT_WRITES = `
  const done = arguments[0];
  const counts = { attributes: 0, childList: 0, characterData: 0 };
  const observer = new MutationObserver((records) => { for (const r of records) counts[r.type]++; });
  observer.observe(document.querySelector("[data-bgm-player]"), { subtree: true, attributes: true, childList: true, characterData: true });
  setTimeout(() => { observer.disconnect(); done(counts); }, 5000);`;

const perSecond = (counts) => Object.entries(counts).map(([kind, n]) => `${kind} ${(n / 5).toFixed(1)}/s`).join(", ");

makeFolder();
const session = await WebDriverSession.start(driver, app);
try {
  for (let i = 0; i < 100 && !(await session.execute("return !!document.querySelector('[data-tab=player]')")); i++) await sleep(100);
  await session.execute("document.querySelector('[data-tab=player]').click()");
  for (let i = 0; i < 100 && !(await session.execute("return !!document.querySelector('[data-track=\"tone.mp3\"]')")); i++) await sleep(100);
  const pid = programBelow(Number(driverPid), app);
  const state = () => session.execute("return document.querySelector('[data-transport]').dataset.transportState");
  await session.execute("document.querySelector('[data-track=\"tone.mp3\"]').dispatchEvent(new MouseEvent('dblclick', { bubbles: true }))");
  for (let i = 0; i < 50 && (await state()) !== "playing"; i++) await sleep(100);
  await sleep(2000);
  const shownWrites = await session.executeAsync(COUNT_WRITES);
  const shown = await cpuShare(pid);
  await session.execute("document.querySelector('[data-tab=mixer]').click()");
  await sleep(1000);
  const hiddenWrites = await session.executeAsync(COUNT_WRITES);
  const hidden = await cpuShare(pid);
  await session.execute("document.querySelector('[data-tab=player]').click()");
  await session.execute("document.querySelector('[data-transport-action=play]').click()");
  await sleep(3000);
  const restWrites = await session.executeAsync(COUNT_WRITES);
  const rest = await cpuShare(pid);
  const line = (title, cpu, writes) =>
    console.log(`  ${title}: ${(cpu.cpu * 100).toFixed(1)} % of one core (${cpu.byProcess}); DOM writes ${perSecond(writes)}`);
  console.log(`Player: the app's process tree over ${WINDOW_S} s windows, a 2-minute tone playing into SDL's silent output`);
  line("playing, PLAYER tab shown", shown, shownWrites);
  line("playing, MIXER tab shown", hidden, hiddenWrites);
  line("paused, PLAYER tab shown", rest, restWrites);
} finally {
  await session.close().catch(() => {});
  rmSync(root, { recursive: true, force: true });
}
