// Chat capture through the real app: a recorded live-chat response and a
// forwarded message reach the page as "chat-message-received" and every
// WebSocket client of the relay on 127.0.0.1:4456.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, before, describe, it } from "node:test";
import { invoke, waitFor, waitForPage } from "./obs/page.mjs";
import { WebDriverSession } from "./webdriver.mjs";
import { RELAY_PORT, RelayClient, relayPortIsFree } from "./youtube_chat/relay.mjs";

const { TANDREL_APP, WEBDRIVER_URL } = process.env;
const fixture = (name) => readFileSync(new URL(`../fixtures/chat/${name}`, import.meta.url), "utf8");
const response = JSON.parse(fixture("live_chat_response.json"));
const expectedLines = fixture("live_chat_response.expected.jsonl").trim().split("\n");

describe("chat capture and relay", () => {
  let session;
  const clients = [];

  const forward = (msg) => invoke(session, "forward_chat_message", { msg });
  // Each payload as the page holds it, written back to JSON text: key order
  // and values must be the relay frame's, byte for byte.
  const pageMessages = () => session.execute("return window.__e2eChat.splice(0)");

  async function pageReceives(count) {
    const received = [];
    await waitFor(async () => {
      received.push(...(await pageMessages()));
      return received.length >= count;
    }, `${count} "chat-message-received" events on the page`);
    assert.equal(received.length, count);
    return received;
  }

  // A session subscribes to the channel only after its handshake, so probe
  // until every client has seen a message of its own.
  async function untilSubscribed() {
    for (let probe = 0; ; probe++) {
      const id = `probe-${probe}`;
      assert.deepEqual(await forward([id, "twitch", "probe", "", "", "", 0, false, false, null]), { ok: null });
      const everyClientSawIt = () => clients.every((c) => c.frames.some((f) => f.text.includes(`"id":"${id}"`)));
      if (await waitFor(everyClientSawIt, id, 1000).then(() => true, () => false)) break;
      assert.ok(probe < 50, `the relay never delivered a probe (is another app holding port ${RELAY_PORT}?)`);
    }
    for (const c of clients) c.frames.length = 0;
  }

  before(async () => {
    await relayPortIsFree();
    session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
    await waitForPage(session);
    clients.push(await RelayClient.connect(), await RelayClient.connect());
    await untilSubscribed();
    const listening = await session.executeAsync(
      `const done = arguments[0];
       window.__e2eChat = [];
       window.__TANDREL__.event
         .listen("chat-message-received", (e) => window.__e2eChat.push(JSON.stringify(e.payload)))
         .then(() => done(true), (e) => done(String(e)));`,
    );
    assert.equal(listening, true);
    await pageMessages();
  });

  after(async () => {
    for (const c of clients) c.close();
    await session?.close();
  });

  it("publishes a recorded live-chat response to every relay client and to the page, in order", async () => {
    assert.deepEqual(await invoke(session, "handle_chat_json_response", { data: response }), { ok: null });
    for (const client of clients) assert.deepEqual(await client.take(expectedLines.length), expectedLines);
    assert.deepEqual(await pageReceives(expectedLines.length), expectedLines);
  });

  it("forwards a message given as the ten-element array exactly as its object form", async () => {
    const wire =
      '{"id":"fwd-1","platform":"youtube","author_name":"視聴者B","author_icon":"https://yt4.ggpht.com/b=s64",' +
      '"author_color":"","message":"","timestamp":1712345699000,"is_member":true,"is_moderator":false,' +
      '"superchat":{"amount":"¥500","color":"#00e5ff","message":"&lt;ありがとう&gt;"}}';
    const array = ["fwd-1", "youtube", "視聴者B", "https://yt4.ggpht.com/b=s64", "", "", 1712345699000, true, false];
    assert.deepEqual(await forward([...array, ["¥500", "#00e5ff", "&lt;ありがとう&gt;"]]), { ok: null });
    assert.deepEqual(await forward(JSON.parse(wire)), { ok: null });
    for (const client of clients) assert.deepEqual(await client.take(2), [wire, wire]);
    assert.deepEqual(await pageReceives(2), [wire, wire]);
  });

  it("rejects a message that does not decode and publishes nothing for it", async () => {
    const cases = [
      [
        { id: "bad", platform: "twitch", author_name: "a", author_icon: "", author_color: "", message: "x" },
        "invalid args `msg` for command `forward_chat_message`: missing field `timestamp`",
      ],
      [
        ["bad", "twitch", "a", "", "", "x", 1, false, false],
        "invalid args `msg` for command `forward_chat_message`: invalid length 9, expected struct ChatMessage with 10 elements",
      ],
    ];
    for (const [msg, error] of cases) assert.deepEqual(await forward(msg), { err: error });
    // Publishing is done when a call resolves, so the marker is the next frame.
    const marker = ["after-bad", "twitch", "a", "", "#FF4500", "ok", 1, false, false, null];
    assert.deepEqual(await forward(marker), { ok: null });
    for (const client of clients) {
      const [text] = await client.take(1);
      assert.equal(JSON.parse(text).id, "after-bad");
    }
    assert.deepEqual((await pageReceives(1)).map((m) => JSON.parse(m).id), ["after-bad"]);
  });
});
