// Soak of the hidden chat monitor window: the stand-in live-chat page answers
// one poll a second for SOAK_SECONDS (default 600); every response must reach
// the relay. Prints the counts and the spread of the gaps between polls, which
// shows whether WebKit throttled the never-shown page's timers.
// Run through bench/chat/monitor_soak.sh (not part of make test).
import assert from "node:assert/strict";
import { after, before, it } from "node:test";
import { startPlatformServer } from "../../tests/e2e/net/https.mjs";
import { invoke, waitFor, waitForPage } from "../../tests/e2e/obs/page.mjs";
import { WebDriverSession } from "../../tests/e2e/webdriver.mjs";
import { RelayClient, relayPortIsFree } from "../../tests/e2e/youtube_chat/relay.mjs";
import { liveChatResponse, textItem } from "../../tests/e2e/youtube_chat/responses.mjs";
import { LiveChatStandIn } from "../../tests/e2e/youtube_chat/standin.mjs";

const seconds = Number(process.env.SOAK_SECONDS ?? 600);
const standIn = new LiveChatStandIn();
let server, session, relay;

before(async () => {
  await relayPortIsFree();
  server = await startPlatformServer(standIn.handler);
  session = await WebDriverSession.start(process.env.WEBDRIVER_URL, process.env.TANDREL_APP);
  await waitForPage(session);
  relay = await RelayClient.connect();
});

after(async () => {
  relay?.close();
  await session?.close().catch(() => {});
  await server?.close();
});

it(`a response every second for ${seconds} s all reach the relay`, { timeout: (seconds + 120) * 1000 }, async () => {
  standIn.script("soak", {
    polls: seconds,
    intervalMs: 1000,
    respond: (n) => ({
      status: 200,
      body: JSON.stringify(
        liveChatResponse([textItem({ author: "soak", usec: 1712345678000000 + n, runs: [{ text: `soak ${n}` }] })]),
      ),
    }),
  });
  // Probe until the relay's session is subscribed, then start.
  await waitFor(async () => {
    await invoke(session, "forward_chat_message", { msg: ["probe", "twitch", "p", "", "", "", 0, false, false, null] });
    await new Promise((r) => setTimeout(r, 200));
    return relay.frames.length > 0;
  }, "the relay's subscription");
  relay.frames.length = 0;
  await invoke(session, "start_chat_monitor", { videoId: "soak" });
  await waitFor(() => standIn.reportsFor("soak").length >= seconds, `${seconds} polls`, (seconds + 60) * 1000);
  await new Promise((r) => setTimeout(r, 1000));
  const received = relay.frames.map((f) => JSON.parse(f.text).message);
  const at = standIn.chatRequests.filter((r) => r.v === "soak").map((r) => r.at);
  const gaps = at
    .slice(1)
    .map((t, i) => t - at[i])
    .sort((a, b) => a - b);
  const pct = (p) => gaps[Math.min(gaps.length - 1, Math.floor((gaps.length * p) / 100))];
  console.log(
    `soak: ${at.length} polls answered, ${received.length} messages relayed; ` +
      `gap between polls ms: median ${pct(50)}, p99 ${pct(99)}, max ${gaps.at(-1)}`,
  );
  assert.deepEqual(
    received,
    Array.from({ length: seconds }, (_, n) => `soak ${n}`),
  );
});
