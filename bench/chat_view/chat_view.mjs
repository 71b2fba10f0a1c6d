// The CHAT tab at 200 Twitch messages/s, published by the app's own reader
// from a local IRC server, paired with the same tab receiving nothing for
// the same time. Once the list is full (500 rows), for HOLD seconds: the CPU
// share of the app's processes (ratio to the quiet tab) and the growth of
// the memory (PSS) of the web process and of the app's whole process tree,
// with the machine's load beside each figure. Up to 3,000 received messages
// wait their turn at 12 a second; at 200 a second that queue is at its bound
// before the list is full, so what grows during the hold grows beyond it.
// The gaps between painted frames (median and worst) are counted after the
// hold, in a window of their own, with the messages still flowing: the
// page's animation-frame probe costs about 9 % of a core by itself (the
// quiet tab shows it), and held through the hold it made the web process
// grow by some 45 MiB, neither of which is the app's.
// Then one run of YouTube chat in which every message comes from an author
// of its own, with an avatar of its own (a stream's new viewers), served on
// loopback: the growth of the app's memory over HOLD_S once the list is full.
// Usage: node chat_view.mjs APP WEBDRIVER_URL WEBDRIVER_PID  (from run.sh)
import { appWithLocalHosts } from "./local_hosts.mjs";
import { FakeIrc } from "../../tests/e2e/chat_view/fake_irc.mjs";
import { privmsg } from "../../tests/e2e/chat_view/hostile.mjs";
import { CHAT_DOC, openChatTab } from "../../tests/e2e/chat_view/page_watch.mjs";
import { invoke, waitForPage } from "../../tests/e2e/obs/page.mjs";
import { WebDriverSession } from "../../tests/e2e/webdriver.mjs";
import { formatRatio, median, pairedRatio, runPairs } from "../lib/paired.mjs";
import { treeCpuSecondsByName, treeMemoryKiB, treePids } from "../lib/proc_tree.mjs";
import { record, spread, worst } from "../lib/results.mjs";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";

const [app, driverUrl, driverPid] = process.argv.slice(2);
const RATE = 200;
const LIST_ROWS = 500;
const HOLD_S = Number(process.env.CHAT_VIEW_HOLD_S ?? 300);
const PAIRS = Number(process.env.CHAT_VIEW_PAIRS ?? 3);
const SAMPLE_S = 10;
const GAP_WINDOW_S = Number(process.env.CHAT_VIEW_GAP_S ?? 30);
const TICK_MS = 50;
// The list fills at 12 rows a second; a loaded machine may take longer.
const FILL_LIMIT_S = 180;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const load = () => Number(readFileSync("/proc/loadavg", "utf8").split(" ")[0]);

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

// PSS of the app's processes (the driver left out), in MiB.
function appTreeMiB() {
  let kib = 0;
  for (const pid of treePids(Number(driverPid)).slice(1)) {
    try {
      kib += Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"))?.[1] ?? 0);
    } catch {
      // ended meanwhile
    }
  }
  return kib / 1024;
}

// CPU seconds of each of the app's processes by name (the driver left out).
function appCpuSeconds() {
  const byName = treeCpuSecondsByName(Number(driverPid));
  byName.delete("WebKitWebDriver");
  return byName;
}

const total = (byName) => [...byName.values()].reduce((sum, seconds) => sum + seconds, 0);

// Gaps between painted frames, measured by the page itself from now on: a
// histogram by whole milliseconds (the last bucket holds a second and more).
const startFrameClock = (session) =>
  session.execute(`
    const clock = (window.__benchFrames = { gaps: new Uint32Array(1001), longest: 0, frames: 0 });
    let last = performance.now();
    const frame = (now) => {
      const gap = now - last;
      last = now;
      clock.frames++;
      clock.longest = Math.max(clock.longest, gap);
      clock.gaps[Math.min(1000, Math.floor(gap))]++;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    return true;`);

const readFrameClock = (session) =>
  session.execute(`
    const { gaps, longest, frames } = window.__benchFrames;
    let seen = 0, medianMs = 0;
    for (let ms = 0; ms < gaps.length; ms++) if ((seen += gaps[ms]) * 2 >= frames) { medianMs = ms; break; }
    gaps.fill(0);
    window.__benchFrames.longest = 0;
    window.__benchFrames.frames = 0;
    return { medianMs, longest, frames };`);

// The driver's only process left: an app that outlived its session (one
// whose start timed out) is ended by its id.
async function untilDriverAlone() {
  for (let waited = 0; treePids(Number(driverPid)).length > 1; waited += 100) {
    if (waited === 30_000)
      for (const pid of treePids(Number(driverPid)).slice(1).reverse()) {
        try {
          process.kill(pid, "SIGTERM");
        } catch {
          // ended meanwhile
        }
      }
    await sleep(100);
  }
}

// On a heavily loaded machine a session may not start within the driver
// client's minute; it is tried again twice.
async function startSession(binary) {
  for (let attempt = 1; ; attempt++) {
    try {
      return await WebDriverSession.start(driverUrl, binary);
    } catch (error) {
      if (attempt === 3) throw error;
      console.error(`  the session did not start (${error}), once more`);
      await untilDriverAlone();
    }
  }
}

const line = (i) =>
  privmsg({
    id: `bench-${i}`,
    name: `viewer${i % 97}`,
    color: "#1E90FF",
    emotes: "",
    badges: i % 5 ? "" : "subscriber/3",
    text: `message ${i}: いつも楽しく見ています <3 & thanks for the stream`,
  });

// Starts the app on the CHAT tab, its Twitch reader joined to the local IRC
// server, answers what `run(session)` answers, and ends the app.
async function onChatTab(irc, what, run) {
  const wrapped = appWithLocalHosts(app);
  console.error(`run ${what}: starting the app`);
  const session = await startSession(wrapped.binary);
  try {
    await waitForPage(session);
    await openChatTab(session, "twitch");
    await invoke(session, "start_twitch_monitor", { channelName: "e2echan" });
    await irc.joined("e2echan");
    return await run(session);
  } finally {
    await session.close();
    // The next run starts with its app the driver's only one.
    await untilDriverAlone();
    wrapped.remove();
  }
}

// One run against a freshly started app: `rate` messages/s until the list
// is full (for the quiet run: as long as `fillS`), then HOLD_S more.
function measure(irc, rate, fillS) {
  return onChatTab(irc, `at ${rate} messages/s`, async (session) => {
    await sleep(3000);
    const rows = () => session.execute(`${CHAT_DOC} return chatDoc.querySelectorAll("[data-chat-row]").length`);
    const started = performance.now();
    const elapsed = () => (performance.now() - started) / 1000;
    let sent = 0;
    const feed = () => {
      const due = Math.floor(elapsed() * rate);
      const lines = [];
      while (sent < due) lines.push(line(sent++));
      if (lines.length) irc.send(lines);
    };
    // Filling: the quiet run waits as long as the busy one took.
    while (rate ? (await rows()) < LIST_ROWS : elapsed() < fillS) {
      if (elapsed() > FILL_LIMIT_S) throw new Error(`the list did not fill in ${FILL_LIMIT_S} s`);
      feed();
      await sleep(TICK_MS);
    }
    const filledS = elapsed();
    console.error(`  full after ${filledS.toFixed(0)} s`);
    const cpuAtFull = appCpuSeconds();
    const memory = [webProcessMiB()];
    const treeMemory = [appTreeMiB()];
    const loads = [load()];
    const holdStart = performance.now();
    let nextSample = SAMPLE_S;
    while ((performance.now() - holdStart) / 1000 < HOLD_S) {
      feed();
      if ((performance.now() - holdStart) / 1000 >= nextSample) {
        memory.push(webProcessMiB());
        treeMemory.push(appTreeMiB());
        loads.push(load());
        nextSample += SAMPLE_S;
      }
      await sleep(TICK_MS);
    }
    const heldS = (performance.now() - holdStart) / 1000;
    const cpuAtEnd = appCpuSeconds();
    const cpu = (total(cpuAtEnd) - total(cpuAtFull)) / heldS;
    const byProcess = [...cpuAtEnd].map(([name, seconds]) => [name, (seconds - (cpuAtFull.get(name) ?? 0)) / heldS]);
    memory.push(webProcessMiB());
    treeMemory.push(appTreeMiB());
    // The messages go on flowing while the probe counts the frames.
    await startFrameClock(session);
    const gapStart = performance.now();
    while ((performance.now() - gapStart) / 1000 < GAP_WINDOW_S) {
      feed();
      await sleep(TICK_MS);
    }
    const frames = await readFrameClock(session);
    return {
      filledS,
      cpu,
      byProcess,
      medianGap: frames.medianMs,
      worstGap: frames.longest,
      growth: memory.at(-1) - memory[0],
      treeGrowth: treeMemory.at(-1) - treeMemory[0],
      treePeakGrowth: Math.max(...treeMemory) - treeMemory[0],
      lateGrowth: memory.at(-1) - memory[Math.floor(memory.length / 2)],
      peakGrowth: Math.max(...memory) - memory[0],
      startMiB: memory[0],
      load: median(loads),
    };
  });
}

// The picture of an "=s64" avatar address: 64 x 64, the largest of the
// author photos YouTube's chat offers (tests/fixtures/chat), which the app
// shows. Made from the app's icon.
function avatarPicture() {
  const folder = mkdtempSync(join(tmpdir(), "avatar-"));
  try {
    const file = join(folder, "avatar.png");
    const icon = new URL("../../icons/128x128.png", import.meta.url).pathname;
    execFileSync("ffmpeg", ["-loglevel", "error", "-i", icon, "-vf", "scale=64:64", file]);
    return readFileSync(file);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// Serves the same picture under every path, as an avatar host would serve
// a picture per author; answers its origin and how many it served.
async function startAvatarHost() {
  const picture = avatarPicture();
  let served = 0;
  const server = createServer((_request, response) => {
    served++;
    response.writeHead(200, { "content-type": "image/png", "cache-control": "max-age=86400" });
    response.end(picture);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    served: () => served,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// YouTube messages at RATE a second, each from a new author with an avatar
// of their own, handed to the app as the chat capture hands them; memory
// from the full list on, for HOLD_S.
function measureAvatars(irc, host) {
  return onChatTab(irc, "with an avatar per message", async (session) => {
    await session.execute(
      `const [origin, perTick, tickMs] = arguments;
       let n = 0;
       window.__benchFlood = setInterval(() => {
         for (let i = 0; i < perTick; i++, n++)
           window.__TANDREL__.core.invoke("forward_chat_message", {
             msg: ["yt-" + n, "youtube", "viewer " + n, origin + "/avatar/" + n + "=s64", "",
                   "message " + n + ": いつも楽しく見ています", Date.now(), false, false, null],
           });
       }, tickMs);`,
      [host.origin, (RATE * TICK_MS) / 1000, TICK_MS],
    );
    const rows = () => session.execute(`${CHAT_DOC} return chatDoc.querySelectorAll("[data-chat-row]").length`);
    const started = performance.now();
    while ((await rows()) < LIST_ROWS) {
      if (performance.now() - started > FILL_LIMIT_S * 1000) throw new Error(`the list did not fill in ${FILL_LIMIT_S} s`);
      await sleep(500);
    }
    const memory = [appTreeMiB()];
    const web = [webProcessMiB()];
    const loads = [load()];
    for (let held = SAMPLE_S; held <= HOLD_S; held += SAMPLE_S) {
      await sleep(SAMPLE_S * 1000);
      memory.push(appTreeMiB());
      web.push(webProcessMiB());
      loads.push(load());
    }
    return {
      growth: memory.at(-1) - memory[0],
      peakGrowth: Math.max(...memory) - memory[0],
      webGrowth: web.at(-1) - web[0],
      startMiB: memory[0],
      load: median(loads),
    };
  });
}

const irc = await FakeIrc.start();
try {
  let lastFill = 0;
  const results = await runPairs(
    async () => {
      const busy = await measure(irc, RATE, 0);
      lastFill = busy.filledS;
      return busy;
    },
    () => measure(irc, 0, lastFill),
    { pairs: PAIRS, warmup: 0 },
  );
  const side = (key, digits, unit, which = "a") =>
    `${median(results[which].map((r) => r[key])).toFixed(digits)}${unit} ` +
    `(${Math.min(...results[which].map((r) => r[key])).toFixed(digits)}..` +
    `${Math.max(...results[which].map((r) => r[key])).toFixed(digits)})`;
  console.log(
    `CHAT tab at ${RATE} messages/s, ${HOLD_S} s once the list is full (filled in ${side("filledS", 0, " s")}), ` +
      `against the same tab receiving nothing; load ${side("load", 1, "")} busy, ${side("load", 1, "", "b")} quiet`,
  );
  console.log(
    `  CPU of the app, share of one core: ${side("cpu", 3, "", "a")} busy, ${side("cpu", 3, "", "b")} quiet: ` +
      `${formatRatio(pairedRatio(results, "cpu"))} (goal: busy under 0.200)`,
  );
  const shares = (run) => run.byProcess.map(([name, share]) => `${name} ${share.toFixed(3)}`).join(", ");
  console.log(`  by process, last pair: ${shares(results.a.at(-1))} busy; ${shares(results.b.at(-1))} quiet`);
  console.log(
    `  frame gaps over ${GAP_WINDOW_S} s after the hold: median ${side("medianGap", 0, " ms")}, ` +
      `worst ${side("worstGap", 0, " ms")} busy; ` +
      `worst ${side("worstGap", 0, " ms", "b")} quiet (goal: none over 100 ms)`,
  );
  console.log(
    `  web process PSS growth: ${side("growth", 1, " MiB")} busy (peak ${side("peakGrowth", 1, " MiB")}), ` +
      `${side("growth", 1, " MiB", "b")} quiet, from ${side("startMiB", 0, " MiB")}; ` +
      `over the last half: ${side("lateGrowth", 1, " MiB")} busy, ${side("lateGrowth", 1, " MiB", "b")} quiet`,
  );
  console.log(
    `  app process tree PSS growth: ${side("treeGrowth", 1, " MiB")} busy ` +
      `(peak ${side("treePeakGrowth", 1, " MiB")}), ${side("treeGrowth", 1, " MiB", "b")} quiet (goal: within 5 MiB)`,
  );
  const busy = (key) => results.a.map((r) => r[key]);
  const busyLoad = busy("load");
  const held = `held ${HOLD_S} s once full`;
  record("chat_view", "chat_cpu", { ...spread(busy("cpu")), unit: "core", detail: held }, busyLoad);
  record(
    "chat_view",
    "chat_frame_gap",
    { ...worst(busy("worstGap")), unit: "ms", detail: `${GAP_WINDOW_S} s after the hold` },
    busyLoad,
  );
  record(
    "chat_view",
    "chat_pss_growth",
    { ...spread(busy("treeGrowth")), unit: "MiB", detail: `app process tree, ${held}; quiet tab ${side("treeGrowth", 1, " MiB", "b")}` },
    busyLoad,
  );
  const host = await startAvatarHost();
  try {
    const avatars = await measureAvatars(irc, host);
    console.log(
      `YouTube chat at ${RATE} messages/s, every one from a new author with an avatar (${host.served()} served), ` +
        `${HOLD_S} s once the list is full: app process tree PSS growth ${avatars.growth.toFixed(1)} MiB ` +
        `(peak ${avatars.peakGrowth.toFixed(1)} MiB) from ${avatars.startMiB.toFixed(0)} MiB, ` +
        `web process ${avatars.webGrowth.toFixed(1)} MiB; load ${avatars.load.toFixed(1)} (goal: within 5 MiB)`,
    );
    record(
      "chat_view",
      "chat_avatar_pss_growth",
      { ...spread([avatars.growth]), unit: "MiB", detail: `app process tree, ${held}, one run` },
      [avatars.load],
    );
  } finally {
    await host.close();
  }
} finally {
  await irc.stop();
}
