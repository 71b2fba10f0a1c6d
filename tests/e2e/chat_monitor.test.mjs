// The YouTube chat monitor through the real app: start_chat_monitor opens the
// hidden window on a stand-in live-chat pop-out page served as
// https://www.youtube.com inside the test's private network; the injected
// hook hands every polled response to the native side, and the relay's
// clients receive the chat in order, escaped, while the page itself receives
// exactly what it would without the hook.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startPlatformServer } from "./net/https.mjs";
import { invoke, waitFor, waitForPage } from "./obs/page.mjs";
import { WebDriverSession } from "./webdriver.mjs";
import { hostileMessages } from "./youtube_chat/hostile.mjs";
import { RelayClient, relayPortIsFree } from "./youtube_chat/relay.mjs";
import {
  MODERATOR_BADGE,
  escapeHtml,
  expectedWires,
  liveChatResponse,
  paidItem,
  textItem,
  variedResponse,
} from "./youtube_chat/responses.mjs";
import { LiveChatStandIn } from "./youtube_chat/standin.mjs";

const { TANDREL_APP, WEBDRIVER_URL } = process.env;
const BROWSER_USER_AGENT =
  "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36";
const popout = (v) => `https://www.youtube.com/live_chat?is_popout=1&v=${v}`;
const json = (value) => ({ status: 200, body: JSON.stringify(value) });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Starts this far apart overlap (the monitor waits 300 ms before it builds the
// new window), and the run time has numbered each before the next one comes.
const START_APART_MS = 100;
// A window that is closed may still have one poll on the way (the stand-in
// answers within a few hundred ms)...
const IN_FLIGHT_MS = 800;
// ...and a running one polls every 200 ms: this long without a poll means stopped.
const NO_POLLS_MS = 1500;

describe("YouTube chat monitor", () => {
  const standIn = new LiveChatStandIn();
  let server;
  let session;
  let relay;
  let markers = 0;

  const start = (videoId) => invoke(session, "start_chat_monitor", { videoId });
  const stop = () => invoke(session, "stop_chat_monitor");
  const reported = (v, count, mode = "", timeoutMs = 20_000) =>
    waitFor(
      () => standIn.reportsFor(v, mode).length >= count && standIn.reportsFor(v, mode),
      `${count} polls of ${v}`,
      timeoutMs,
    );

  // Everything the relay sent before a marker forwarded now.
  async function framesUntilMarker() {
    const id = `marker-${++markers}`;
    await invoke(session, "forward_chat_message", { msg: [id, "twitch", "m", "", "", "", 0, false, false, null] });
    await waitFor(() => relay.frames.some((f) => f.text.includes(`"id":"${id}"`)), id);
    const at = relay.frames.findIndex((f) => f.text.includes(`"id":"${id}"`));
    return (await relay.take(at + 1)).slice(0, at);
  }

  // Until the relay has sent `count` frames since the last marker.
  const relayHolds = (count) => waitFor(() => relay.frames.length >= count, `${count} relay frames`);

  // Polls of `v` stop coming: its window is gone.
  async function pollsStop(v) {
    await sleep(IN_FLIGHT_MS);
    const before = standIn.chatRequests.filter((r) => r.v === v).length;
    await sleep(NO_POLLS_MS);
    return standIn.chatRequests.filter((r) => r.v === v).length === before;
  }

  before(async () => {
    await relayPortIsFree();
    server = await startPlatformServer(standIn.handler);
    session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
    await waitForPage(session);
    relay = await RelayClient.connect();
    // The relay subscribes after its handshake: a marker that arrives proves it.
    await waitFor(async () => {
      await framesUntilMarker();
      return true;
    }, "the relay's subscription");
  });

  after(async () => {
    relay?.close();
    await session?.close().catch(() => {});
    await server?.close();
  });

  it("relays every polled response in order while the page gets exactly what it would without the hook", async () => {
    const responses = new Map();
    standIn.script("order1", {
      polls: 8,
      intervalMs: 150,
      respond: (n) => {
        if (n === 2) return { status: 200, body: "not json at all" };
        if (n === 5) return { status: 503, body: "{}" };
        if (!responses.has(n)) responses.set(n, variedResponse(n, 5));
        return json(responses.get(n));
      },
    });
    assert.deepEqual(await start("order1"), { ok: null });
    const hooked = await reported("order1", 8);
    assert.ok(hooked.every((r) => r.hooked));
    assert.deepEqual(standIn.pageLoads.at(-1), { v: "order1", mode: "", userAgent: BROWSER_USER_AGENT });
    const expected = [...responses.keys()].sort((a, b) => a - b).flatMap((n) => expectedWires(responses.get(n)));
    assert.deepEqual(await framesUntilMarker(), expected);

    // The same page in a window without the hook.
    const main = await session.command("GET", "/window");
    const { handle } = await session.command("POST", "/window/new", { type: "window" });
    await session.command("POST", "/window", { handle });
    await session.command("POST", "/url", { url: popout("order1&mode=plain") });
    const plain = await reported("order1", 8, "plain");
    await session.command("DELETE", "/window");
    await session.command("POST", "/window", { handle: main });
    assert.ok(plain.every((r) => !r.hooked));
    const seen = (reports) => reports.map(({ n, via, status, body }) => ({ n, via, status, body }));
    assert.deepEqual(seen(hooked), seen(plain));
    assert.deepEqual(
      hooked.map((r) => r.via),
      ["fetch", "xhr", "fetch", "xhr", "fetch", "xhr", "fetch", "xhr"],
    );
    assert.deepEqual(await framesUntilMarker(), [], "the page without the hook sends nothing");
  });

  it("restarts on a second start, also for the same video, and a stop closes the window", async () => {
    const endless = { polls: 10_000, intervalMs: 200, respond: () => json(liveChatResponse([])) };
    standIn.script("videoA", endless);
    standIn.script("videoB", endless);
    await start("videoA");
    await reported("videoA", 2);
    await start("videoB");
    await reported("videoB", 2);
    assert.ok(await pollsStop("videoA"), "the first video's window is closed");
    const loads = standIn.pageLoads.filter((l) => l.v === "videoB").length;
    await start("videoB");
    await waitFor(() => standIn.pageLoads.filter((l) => l.v === "videoB").length === loads + 1, "the reload of videoB");
    assert.deepEqual(await stop(), { ok: null });
    assert.ok(await pollsStop("videoB"), "the stop closed the window");
    assert.deepEqual(await stop(), { ok: null }, "a stop without a window");
    await framesUntilMarker();
  });

  it("the latest of overlapping starts runs", async () => {
    const endless = { polls: 10_000, intervalMs: 200, respond: () => json(liveChatResponse([])) };
    for (const v of ["lap0", "lap1", "lap2", "lap3"]) standIn.script(v, endless);
    const answers = [];
    for (const v of ["lap0", "lap1", "lap2", "lap3"]) {
      answers.push(start(v));
      await sleep(START_APART_MS);
    }
    assert.deepEqual(await Promise.all(answers), Array(4).fill({ ok: null }));
    await reported("lap3", 3);
    for (const v of ["lap0", "lap1", "lap2"]) assert.ok(await pollsStop(v), `${v} does not run`);
    assert.ok(!(await pollsStop("lap3")), "lap3 runs");
    await stop();
  });

  it("reads 40,000 empty objects from the pop-out page about as fast as 40,000 numbers, and refuses 9 MiB", async () => {
    assert.deepEqual(await start("big1&mode=bigmessage"), { ok: null });
    const timing = await waitFor(
      () => standIn.reports.find((r) => r.v === "big1" && r.n === -2),
      "the timings of the big messages",
      180_000,
    );
    assert.ok(timing.objectsMs / timing.numbersMs < 10, JSON.stringify(timing));
    assert.match(timing.oversized, /larger than 8388608 bytes from a remote page/);
    await stop();
  });

  it("a second run of the hook in one document hands each response over once", async () => {
    const responses = [0, 1, 2, 3].map((n) => variedResponse(100 + n, 3));
    standIn.script("guard1", { polls: 4, intervalMs: 150, respond: (n) => json(responses[n]) });
    await start("guard1&mode=guard");
    await reported("guard1", 4, "guard");
    const wires = responses.flatMap(expectedWires);
    await relayHolds(wires.length);
    assert.deepEqual(await framesUntilMarker(), wires);
    await stop();
  });

  it("without the event emit the hook falls back to the command, which remote pages may not call", async () => {
    standIn.script("fb1", { polls: 0, respond: () => json(variedResponse(7, 2)) });
    for (const [mode, last] of [
      ["fallback", "error [PTD DEBUG] Invoke failed: Command handle_chat_json_response not allowed by ACL"],
      ["nowhere", "error [PTD DEBUG] The shell's page object is undefined or has no event emit: chat not sent"],
    ]) {
      await start(`fb1&mode=${mode}`);
      const [{ frameLog }] = await waitFor(
        () =>
          standIn.reports.filter((r) => r.mode === mode && r.n === -1).length &&
          standIn.reports.filter((r) => r.mode === mode && r.n === -1),
        `the ${mode} frame's log`,
      );
      assert.deepEqual(frameLog, [
        "log [PTD DEBUG] Chat hook script initialized!",
        "log [PTD DEBUG] /get_live_chat fetch detected!",
        "log [PTD DEBUG] Intercepted chat JSON! Sending to Tandrel... [object Object]",
        last,
      ]);
    }
    await stop();
    assert.deepEqual(await framesUntilMarker(), []);
  });

  it("relays 1,000 hostile messages with every message text escaped", async () => {
    const hostile = hostileMessages(1000);
    const responses = [];
    for (let p = 0; p < 10; p++) {
      const actions = hostile.slice(p * 100, p * 100 + 100).map((h, i) => {
        const usec = 1712345678000000 + (p * 100 + i) * 1000;
        const fields = { author: h.author, usec, runs: [{ text: h.text }, { emoji: {} }, { text: h.url }] };
        const action =
          i % 5 === 4
            ? paidItem({ ...fields, amount: h.color, bodyColor: 4278239141 })
            : textItem({ ...fields, badges: i % 3 ? [] : [MODERATOR_BADGE] });
        const renderer = Object.values(action.addChatItemAction.item)[0];
        renderer.authorPhoto.thumbnails.push({ url: h.url });
        return action;
      });
      responses.push(liveChatResponse(actions));
    }
    standIn.script("hostile1", { polls: 10, intervalMs: 300, respond: (n) => json(responses[n]) });
    await start("hostile1");
    await reported("hostile1", 10, "", 60_000);
    await relayHolds(1000);
    const frames = await framesUntilMarker();
    await stop();
    assert.equal(frames.length, 1000);
    assert.deepEqual(frames, responses.flatMap(expectedWires));
    for (const frame of frames) {
      const m = JSON.parse(frame);
      for (const html of [m.message, m.superchat?.message ?? ""]) assert.doesNotMatch(html, /[<>"']/);
    }
    // Spot check against the raw text: escaping is the only change.
    assert.equal(JSON.parse(frames[0]).message, escapeHtml(hostile[0].text + hostile[0].url));
  });

  it("keeps polling at the page's own pace while never shown: 60 polls at 1 s all arrive", async () => {
    standIn.script("steady", {
      polls: 60,
      intervalMs: 1000,
      respond: (n) =>
        json(
          liveChatResponse([textItem({ author: "steady", usec: 1712345678000000 + n, runs: [{ text: `tick ${n}` }] })]),
        ),
    });
    await start("steady");
    await reported("steady", 60, "", 120_000);
    await relayHolds(60);
    const ticks = (await framesUntilMarker()).map((f) => JSON.parse(f).message);
    assert.deepEqual(
      ticks,
      Array.from({ length: 60 }, (_, n) => `tick ${n}`),
    );
  });

  it("closing the main window closes the monitor window", async () => {
    standIn.script("last", { polls: 10_000, intervalMs: 200, respond: () => json(liveChatResponse([])) });
    await start("last");
    await reported("last", 2);
    await session.command("DELETE", "/window").catch(() => {});
    assert.ok(await pollsStop("last"), "the monitor window went with the main window");
  });
});
