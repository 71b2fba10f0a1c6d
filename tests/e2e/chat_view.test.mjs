// The CHAT tab of the real app: hostile chat from both platforms (Twitch
// through a fake IRC server on the run's private network, YouTube through a
// live-chat response) shows as text, runs no script and fetches nothing;
// then the tab's looks.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { FakeIrc } from "./chat_view/fake_irc.mjs";
import { hostileLiveChat, hostileTwitchLines, privmsg } from "./chat_view/hostile.mjs";
import {
  CHAT_DOC,
  chatWatch,
  EMOTE_PREFIX,
  handleLiveChat,
  lastRowInView,
  openChatTab,
  pageState,
  resourceUrls,
  recordedBodies,
  rowMenu,
  rowsShown,
  shownBodies,
  watchChatRows,
} from "./chat_view/page_watch.mjs";
import { TrapServer } from "./chat_view/trap.mjs";
import { screenGray } from "./screen.mjs";
import { click, invoke, reloadPage, waitFor, waitForPage, writeSettings } from "./obs/page.mjs";

import { WebDriverSession } from "./webdriver.mjs";

const { TANDREL_APP, WEBDRIVER_URL, E2E_ARTIFACTS } = process.env;

// Per platform and wave; each wave is on screen before the next is sent.
const WAVE = 180;
const WAVES = 3;
const CHANNEL = "e2echan";
// The most rows a list shows, and a burst well past it (a raid).
const LIST_ROWS = 500;
const BURST = 700;
// The list shows at most 12 messages a second, slower on a loaded machine.
const DRAIN_WAIT_MS = 300_000;

const rowCount = (session) => session.execute(`${CHAT_DOC} return chatDoc.querySelectorAll("[data-chat-row]").length`);

async function clearChat(session) {
  await click(session, "[data-chat-clear]");
  await waitFor(async () => (await rowCount(session)) === 0, "CLEAR CHAT to empty the list");
}

// Twitch lines of one author, each with its id and its text.
const twitchLines = (messages) =>
  messages.map(([id, text]) => privmsg({ id, name: "Raider", color: "#1E90FF", emotes: "", text }));

// Names of the scripts a world-wide chat brings.
const WORLD_NAMES = [
  ["ko", "김민준"],
  ["zh", "王小明"],
  ["th", "สมชาย"],
  ["ar", "محمد"],
  ["hi", "राहुल"],
];

// Whether the name, drawn in the font of its row, differs from as many
// .notdef boxes (a code point no font has); run in the page.
const DRAWN_AS_GLYPHS = `
  const [name] = arguments;
  ${CHAT_DOC}
  const span = [...chatDoc.querySelectorAll("[data-chat-row] span")].find((s) => s.textContent === name);
  if (!span) return null;
  const draw = (text) => {
    const canvas = document.createElement("canvas");
    canvas.width = 400;
    canvas.height = 60;
    const context = canvas.getContext("2d", { willReadFrequently: true });
    context.font = getComputedStyle(span).font;
    context.fillStyle = "#fff";
    context.fillText(text, 10, 40);
    return context.getImageData(0, 0, canvas.width, canvas.height).data;
  };
  const glyphs = draw(name);
  const boxes = draw("\u0378".repeat([...name].length));
  return glyphs.some((value, i) => value !== boxes[i]) && glyphs.some((value) => value !== 0);`;

// The screen as the user sees it: the web view may paint a change late, so
// taken again until two shots SHOTS_APART_MS apart agree (at most 15 tries).
const SHOTS_APART_MS = 1000;
async function shoot(session, name) {
  let shot = await session.screenshot();
  for (let tries = 0; tries < 15; tries++) {
    await new Promise((resolve) => setTimeout(resolve, SHOTS_APART_MS));
    const next = await session.screenshot();
    if (next.equals(shot)) break;
    shot = next;
  }
  mkdirSync(E2E_ARTIFACTS, { recursive: true });
  writeFileSync(join(E2E_ARTIFACTS, name), shot);
}

describe("the CHAT tab", () => {
  let session, irc, trap;

  before(async () => {
    trap = await TrapServer.start();
    irc = await FakeIrc.start();
    session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
    await waitForPage(session);
    await openChatTab(session, "twitch");
    assert.deepEqual(await invoke(session, "start_twitch_monitor", { channelName: CHANNEL }), { ok: null });
    await irc.joined(CHANNEL);
  });

  after(async () => {
    await session?.close();
    await irc?.stop();
    trap?.stop();
  });

  it("shows mixed chat with a paid message, a pinned one and a highlighted author, and both YouTube notices", async () => {
    assert.equal(await watchChatRows(session), true);
    await clearChat(session);
    const before = (await chatWatch(session)).rows;
    const twitch = [
      ["tw-n1", "Mika", "#1E90FF", "subscriber/6", "こんにちは！今日も配信ありがとう"],
      ["tw-n2", "StreamFan", "#FF4500", "moderator/1", "BGMいいですね <3"],
      ["tw-n3", "Mika", "#1E90FF", "subscriber/6", "次のシーン楽しみ"],
    ];
    irc.send(twitch.map(([id, name, color, badges, text]) => privmsg({ id, name, color, badges, emotes: "", text })));
    const renderer = (id, name, text, extra = {}) => ({
      id,
      authorName: { simpleText: name },
      authorPhoto: { thumbnails: [{ url: `${trap.origin}/avatar.png` }] },
      timestampUsec: "1712345678000000",
      message: { runs: [{ text }] },
      ...extra,
    });
    await handleLiveChat(session, {
      continuationContents: {
        liveChatContinuation: {
          actions: [
            {
              addChatItemAction: {
                item: {
                  liveChatTextMessageRenderer: renderer("yt-n1", "Mika", "YouTubeからも見てます"),
                },
              },
            },
            {
              addChatItemAction: {
                item: {
                  liveChatPaidMessageRenderer: renderer("yt-n2", "Patron", "いつも応援しています！", {
                    purchaseAmountText: { simpleText: "¥1,000" },
                    bodyBackgroundColor: 0xff1de9b6,
                  }),
                },
              },
            },
            {
              addChatItemAction: {
                item: {
                  liveChatTextMessageRenderer: renderer("yt-n3", "Kei", "音量ちょうどいいです"),
                },
              },
            },
          ],
        },
      },
    });
    await rowsShown(session, before + 6, "the six messages");
    await rowMenu(session, "BGMいいですね", "Pin Message");
    await rowMenu(session, "次のシーン楽しみ", "Highlight User");
    const marked = await session.execute(
      `${CHAT_DOC} return [...chatDoc.querySelectorAll("[data-chat-row]")].filter((r) => r.className.includes("indigo")).map((r) => r.dataset.chatRow)`,
    );
    assert.deepEqual(marked.sort(), ["twitch", "twitch", "youtube"], "Mika is highlighted on both platforms");
    assert.equal(await session.execute("return !!document.querySelector('[data-chat-pinned]')"), true);
    mkdirSync(E2E_ARTIFACTS, { recursive: true });
    writeFileSync(join(E2E_ARTIFACTS, "chat-tab.png"), await session.screenshot());

    await click(session, 'button[title="YouTube"]');
    await waitFor(
      () => session.execute("return !!document.querySelector('[data-chat-notice=no-video]')"),
      "the notice",
    );
    writeFileSync(join(E2E_ARTIFACTS, "chat-youtube-no-video.png"), await session.screenshot());

    await invoke(session, "shell:store|load", { path: "profiles.json" });
    await invoke(session, "shell:store|set", {
      path: "profiles.json",
      key: "profiles",
      value: [{ id: "fixed", title: "固定キー", streamUrl: "", isFixedKey: true }],
    });
    await invoke(session, "shell:store|save", { path: "profiles.json" });
    await writeSettings(session, { activePlatform: "youtube" });
    await reloadPage(session);
    await click(session, 'button[data-tab="chat"]');
    await waitFor(
      () => session.execute("return !!document.querySelector('[data-chat-notice=fixed-key]')"),
      "the fixed-key notice",
    );
    writeFileSync(join(E2E_ARTIFACTS, "chat-youtube-fixed-key.png"), await session.screenshot());
  });

  it(`shows ${2 * WAVE * WAVES} hostile messages of both platforms as text, runs none and fetches nothing`, async () => {
    await openChatTab(session, "twitch");
    assert.equal(await watchChatRows(session), true);
    for (let wave = 0; wave < WAVES; wave++) {
      const from = wave * WAVE;
      irc.send(hostileTwitchLines(trap.origin, from, WAVE));
      for (let at = from; at < from + WAVE; at += 30)
        await handleLiveChat(session, hostileLiveChat(trap.origin, at, 30));
      await rowsShown(session, 2 * WAVE * (wave + 1), `wave ${wave + 1} of the hostile messages on screen`);
    }
    const watch = await chatWatch(session);
    assert.ok(watch.platforms.twitch >= WAVE * WAVES && watch.platforms.youtube >= WAVE * WAVES, JSON.stringify(watch));
    assert.deepEqual(watch.bad, [], "only emote images inside message bodies, no handler attributes");
    assert.ok(watch.literal > 100, "the script tags show as text");

    const state = await pageState(session);
    assert.equal(state.canary, null, "no injected script ran");
    assert.deepEqual(state.handlers, []);
    assert.equal(state.scripts, 0);
    assert.deepEqual(trap.leaks(), [], "chat content made the page fetch nothing");
    const page = new URL(await session.url()).origin;
    const unexpected = (await resourceUrls(session)).filter(
      (url) => !url.startsWith(page) && !url.startsWith(`${trap.origin}/avatar.png`) && !url.startsWith(EMOTE_PREFIX),
    );
    assert.deepEqual(unexpected, []);
  });

  it(`shows every message of a burst of ${BURST}, the last ${LIST_ROWS} on screen`, async () => {
    await openChatTab(session, "twitch");
    await clearChat(session);
    assert.equal(await watchChatRows(session), true);
    const texts = Array.from({ length: BURST }, (_, i) => `burst ${i}`);
    irc.send(twitchLines(texts.map((text, i) => [`burst-${i}`, text])));
    await waitFor(
      async () => (await recordedBodies(session)).at(-1) === texts.at(-1),
      "the burst's last message on screen",
      DRAIN_WAIT_MS,
    );
    assert.deepEqual(await recordedBodies(session), texts, "every message of the burst reached the list, in order");
    assert.deepEqual(await shownBodies(session), texts.slice(-LIST_ROWS));
    await waitFor(() => lastRowInView(session), "the list scrolled to its last row");
  });

  it(`keeps ${LIST_ROWS} rows on a full list when one batch takes two messages of one id, until CLEAR CHAT`, async () => {
    assert.equal(await rowCount(session), LIST_ROWS, "the burst left the list full");
    // Pairs of one id, each followed by two others: a pair falls into one
    // drain batch at every offset but one of three.
    const groups = Array.from({ length: 20 }, (_, k) => [
      [`pair-${k}`, `pair ${k}`],
      [`pair-${k}`, `pair ${k}`],
      [`after-${k}-a`, `after ${k} a`],
      [`after-${k}-b`, `after ${k} b`],
    ]);
    irc.send(twitchLines(groups.flat()));
    const others = groups.flatMap((group) => group.slice(2).map(([, text]) => text));
    await waitFor(
      async () => (await shownBodies(session)).at(-1) === others.at(-1),
      "the last message on screen",
      DRAIN_WAIT_MS,
    );
    await waitFor(() => lastRowInView(session), "the full list scrolled to its last row");
    const shown = await shownBodies(session);
    assert.equal(shown.length, LIST_ROWS);
    assert.deepEqual(
      shown.filter((text) => text.startsWith("after ")),
      others,
    );
    const copies = groups.map((_, k) => shown.filter((text) => text === `pair ${k}`).length);
    assert.ok(
      copies.every((n) => n === 1 || n === 2),
      `each pair shows once or twice: ${copies}`,
    );
    assert.ok(copies.includes(2), `some pair was taken in one batch and shows twice: ${copies}`);
    await clearChat(session);
  });

  it("draws Korean, Chinese, Thai, Arabic and Devanagari names with real glyphs", async () => {
    await openChatTab(session, "twitch");
    await clearChat(session);
    irc.send(
      WORLD_NAMES.map(([lang, name]) =>
        privmsg({ id: `tw-world-${lang}`, name, color: "#1E90FF", emotes: "", text: `hello from ${lang}` }),
      ),
    );
    await waitFor(async () => (await rowCount(session)) >= WORLD_NAMES.length, "the names on screen");
    await shoot(session, "chat-world-names.png");
    const drawn = [];
    for (const [lang, name] of WORLD_NAMES) drawn.push([lang, await session.execute(DRAWN_AS_GLYPHS, [name])]);
    assert.deepEqual(
      drawn,
      WORLD_NAMES.map(([lang]) => [lang, true]),
    );
  });

  it("leaves the window alone where the list was while another tab is shown and chat flows", async () => {
    await clearChat(session);
    const lines = (name, count) => twitchLines(Array.from({ length: count }, (_, i) => [`${name}-${i}`, `${name} ${i}`]));
    irc.send(lines("seen", 40));
    await waitFor(async () => (await rowCount(session)) === 40, "the first lines on screen", DRAIN_WAIT_MS);
    const place = await session.execute(
      `const box = document.querySelector("[data-chat-frame]").getBoundingClientRect();
       return { x: Math.round(box.left + screenX), y: Math.round(box.top + screenY), width: Math.floor(box.width), height: Math.floor(box.height) };`,
    );
    await click(session, 'button[data-tab="player"]');
    let settled = null;
    await waitFor(
      () => {
        const now = screenGray(place);
        const same = settled?.equals(now) ?? false;
        settled = now;
        return same;
      },
      "the PLAYER tab still on screen",
    );
    irc.send(lines("unseen", 30));
    await waitFor(async () => (await rowCount(session)) === 70, "the lines taken into the hidden list", DRAIN_WAIT_MS);
    assert.ok(screenGray(place).equals(settled), "the PLAYER tab is on screen as it was");
    await click(session, 'button[data-tab="chat"]');
    await waitFor(() => lastRowInView(session), "back on CHAT, the list at its last row");
    await clearChat(session);
  });
});
