// The CHAT tab at 200 Twitch messages/s for 60 s, published by the app's own
// reader from a local IRC server: memory of the web process before, as the
// 500-row lists fill and after (goal: flat once they are full), the longest
// gap between painted frames (goal: none over 50 ms), and the CPU share of
// each process of the app.
// Usage: node chat_view.mjs APP WEBDRIVER_URL WEBDRIVER_PID  (from run.sh)
import { appWithLocalHosts } from "./local_hosts.mjs";
import { FakeIrc } from "../../tests/e2e/chat_view/fake_irc.mjs";
import { privmsg } from "../../tests/e2e/chat_view/hostile.mjs";
import { openChatTab } from "../../tests/e2e/chat_view/page_watch.mjs";
import { invoke, waitForPage } from "../../tests/e2e/obs/page.mjs";
import { WebDriverSession } from "../../tests/e2e/webdriver.mjs";
import { treeCpuSecondsByName, treeMemoryKiB, treePids } from "../lib/proc_tree.mjs";
import { readFileSync } from "node:fs";

const [app, driverUrl, driverPid] = process.argv.slice(2);
const RATE = 200;
const SECONDS = Number(process.env.CHAT_BENCH_SECONDS ?? 60);
const SAMPLE_S = 10;
const TICK_MS = 50;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// PSS of the app's WebKit web processes (the page), in MiB.
function webProcessMiB() {
  let kib = 0;
  for (const pid of treePids(Number(driverPid))) {
    let name = "";
    try {
      name = readFileSync(`/proc/${pid}/comm`, "utf8").trim();
    } catch {
      continue;
    }
    if (name.startsWith("WebKitWebProces")) kib += treeMemoryKiB(pid).pss;
  }
  return kib / 1024;
}

// Frame gaps measured by the page itself, from now on.
const startFrameClock = (session) =>
  session.execute(`
    const clock = (window.__benchFrames = { longest: 0, over50: 0, frames: 0 });
    let last = performance.now();
    const frame = (now) => {
      const gap = now - last;
      last = now;
      clock.frames++;
      clock.longest = Math.max(clock.longest, gap);
      if (gap > 50) clock.over50++;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    return true;`);

const line = (i) =>
  privmsg({
    id: `bench-${i}`,
    name: `viewer${i % 97}`,
    color: "#1E90FF",
    emotes: "",
    badges: i % 5 ? "" : "subscriber/3",
    text: `message ${i}: いつも楽しく見ています <3 & thanks for the stream`,
  });

// One run of the load against a freshly started app.
async function measure(irc, env) {
  const wrapped = appWithLocalHosts(app, env);
  const session = await WebDriverSession.start(driverUrl, wrapped.binary);
  try {
    await waitForPage(session);
    await openChatTab(session, "twitch");
    await invoke(session, "start_twitch_monitor", { channelName: "e2echan" });
    await irc.joined("e2echan");
    await sleep(3000);
    await startFrameClock(session);
    const rowsOnScreen = () => session.execute("return document.querySelectorAll('[data-chat-row]').length");
    const samples = [{ t: 0, mib: webProcessMiB(), rows: 0 }];
    const cpuBefore = treeCpuSecondsByName(Number(driverPid));
    const started = performance.now();
    let sent = 0;
    let nextSample = SAMPLE_S;
    while (sent < RATE * SECONDS) {
      const due = Math.min(RATE * SECONDS, Math.floor(((performance.now() - started) / 1000) * RATE));
      const lines = [];
      while (sent < due) lines.push(line(sent++));
      if (lines.length) irc.send(lines);
      if ((performance.now() - started) / 1000 >= nextSample) {
        samples.push({ t: nextSample, mib: webProcessMiB(), rows: await rowsOnScreen() });
        nextSample += SAMPLE_S;
      }
      await sleep(TICK_MS);
    }
    const seconds = (performance.now() - started) / 1000;
    const cpuAfter = treeCpuSecondsByName(Number(driverPid));
    const frames = await session.execute("return window.__benchFrames");
    const cpu = [];
    for (const [name, total] of cpuAfter)
      if (name !== "WebKitWebDriver") cpu.push([name, (total - (cpuBefore.get(name) ?? 0)) / seconds]);
    return { samples, frames, cpu };
  } finally {
    await session.close();
    // The next run starts on a quiet machine, its app the driver's only one.
    while (treePids(Number(driverPid)).length > 1) await sleep(100);
    wrapped.remove();
  }
}

function report(title, { samples, frames, cpu }) {
  console.log(`  ${title}`);
  console.log(`    web process memory (PSS) by time, with the rows on screen:`);
  for (const s of samples)
    console.log(`      ${String(s.t).padStart(3)} s  ${s.mib.toFixed(1).padStart(7)} MiB  ${s.rows} rows`);
  const full = samples.filter((s) => s.rows >= 500);
  if (full.length >= 2) {
    const growth = full.at(-1).mib - full[0].mib;
    console.log(`    after the lists filled: ${growth >= 0 ? "+" : ""}${growth.toFixed(1)} MiB (goal: flat)`);
  }
  console.log(
    `    frames: ${frames.frames}, longest gap ${frames.longest.toFixed(1)} ms, ${frames.over50} over 50 ms ` +
      `(goal: none over 50 ms: ${frames.over50 === 0 ? "met" : "not met"})`,
  );
  console.log(
    `    CPU, share of one core: ${cpu.map(([name, share]) => `${name} ${(share * 100).toFixed(1)} %`).join(", ")}`,
  );
}

const irc = await FakeIrc.start();
try {
  console.log(`CHAT tab at ${RATE} messages/s for ${SECONDS} s (${RATE * SECONDS} messages through the Twitch reader)`);
  report("as the app paints now (GL compositing of the whole window)", await measure(irc, {}));
  report(
    "painted without GL compositing (WEBKIT_DISABLE_COMPOSITING_MODE=1)",
    await measure(irc, { WEBKIT_DISABLE_COMPOSITING_MODE: "1" }),
  );
} finally {
  await irc.stop();
}
