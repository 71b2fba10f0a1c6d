// A stand-in for the platform's live-chat pop-out page, as a request handler
// for an HTTPS server on the platform's host (tests/e2e/net/https.mjs).
//
//   const standIn = new LiveChatStandIn();
//   standIn.script("video1", { polls: 10, intervalMs: 200, respond: (n) => ({ status: 200, body }) });
//   server = await startPlatformServer(standIn.handler);
//
// GET /live_chat?is_popout=1&v=ID serves a page that polls
// /youtubei/v1/live_chat/get_live_chat?v=ID&n=N like the real one,
// alternating fetch (even N) and XMLHttpRequest (odd N), and reports what it
// received for each poll (status and body, as the page saw them) to
// /e2e/report, so a test can compare a page under the hook with one without.
// The page's mode (?mode=...) adds the hook checks ("bigmessage" times big
// emits, see below): "guard" runs the hook a
// second time in the document, "fallback" and "nowhere" run it in a frame
// whose shell object has only the command call, or nothing.
import { readFileSync } from "node:fs";

const HOOK_SOURCE = readFileSync(new URL("../../../src/chat/js/chat_hook.js", import.meta.url), "utf8");

const PAGE = `<!doctype html>
<html><head><meta charset="utf-8"><title>Live chat stand-in</title></head>
<body><div id="items"></div>
<script id="config" type="application/json">@CONFIG@</script>
<script>
(() => {
  const params = new URLSearchParams(location.search);
  const v = params.get("v") ?? "";
  const mode = params.get("mode") ?? "";
  const report = (entry) =>
    fetch("/e2e/report", { method: "POST", body: JSON.stringify({ v, mode, hooked: !!window.__PTD_CHAT_HOOKED__, ...entry }) });
  const chatUrl = (n) => "/youtubei/v1/live_chat/get_live_chat?prettyPrint=false&v=" + encodeURIComponent(v) + "&n=" + n;
  const viaFetch = (n) =>
    fetch(chatUrl(n), { method: "POST", body: JSON.stringify({ continuation: "c" + n }) }).then(async (r) => ({
      via: "fetch", status: r.status, body: await r.text(),
    }));
  const viaXhr = (n) =>
    new Promise((resolve) => {
      const xhr = new XMLHttpRequest();
      xhr.open("POST", chatUrl(n));
      xhr.onload = () => resolve({ via: "xhr", status: xhr.status, body: xhr.responseText });
      xhr.onerror = () => resolve({ via: "xhr", status: -1, body: "" });
      xhr.send(JSON.stringify({ continuation: "c" + n }));
    });

  // Mode "bigmessage": the fastest of three emits of 40,000 empty objects and
  // of 40,000 numbers, and one emit over the bound of a remote page.
  const bigMessages = async () => {
    const payloadOf = (member) => Object.fromEntries(Array.from({ length: 40000 }, (_, i) => ["k" + i, member()]));
    const emit = (payload) => window.__TANDREL__.event.emit("chat-json-received", payload);
    const fastest = async (payload) => {
      let best = Infinity;
      for (let i = 0; i < 3; i++) {
        const start = performance.now();
        await emit(payload);
        best = Math.min(best, performance.now() - start);
      }
      return best;
    };
    const objectsMs = await fastest(payloadOf(() => ({})));
    const numbersMs = await fastest(payloadOf(() => 0));
    const oversized = await emit("x".repeat(9 * 1024 * 1024)).then(() => "sent", (e) => String(e));
    return { objectsMs, numbersMs, oversized };
  };

  // The hook once more in this document, or in a frame with a smaller shell object.
  const hookSource = () => fetch("/e2e/hook.js").then((r) => r.text());
  let frameFetch = null;
  const setUp = async () => {
    if (mode === "guard") (0, eval)(await hookSource());
    if (mode === "bigmessage") await report({ n: -2, ...(await bigMessages()) });
    if (mode === "fallback" || mode === "nowhere") {
      const frame = document.createElement("iframe");
      document.body.append(frame);
      const w = frame.contentWindow;
      const lines = [];
      const keep = (kind) => (...args) => lines.push(kind + " " + args.map((a) => (typeof a === "string" ? a : String(a))).join(" "));
      w.console = { log: keep("log"), error: keep("error") };
      if (mode === "fallback") w.__TANDREL__ = { core: { invoke: window.__TANDREL__.core.invoke } };
      w.eval(await hookSource());
      const r = await w.fetch(chatUrl(0), { method: "POST" });
      await r.text();
      await new Promise((done) => setTimeout(done, 1500));
      await report({ n: -1, frameLog: lines });
    }
  };

  const config = JSON.parse(document.getElementById("config").textContent);
  let n = 0;
  const poll = async () => {
    const i = n++;
    const seen = await (i % 2 === 0 ? viaFetch(i) : viaXhr(i));
    await report({ n: i, ...seen });
    if (n < config.polls) setTimeout(poll, config.intervalMs);
  };
  setUp().then(() => config.polls > 0 && setTimeout(poll, config.intervalMs));
})();
</script>
</body></html>`;

export class LiveChatStandIn {
  #scripts = new Map();
  reports = []; // in arrival order
  chatRequests = []; // {v, n, at}
  pageLoads = []; // {v, mode, userAgent}

  // How the page for video `v` polls and what each poll answers.
  script(v, { polls = 0, intervalMs = 200, respond = () => ({ status: 200, body: "{}" }) }) {
    this.#scripts.set(v, { polls, intervalMs, respond });
  }

  reportsFor(v, mode = "") {
    return this.reports.filter((r) => r.v === v && r.mode === mode && r.n >= 0).sort((a, b) => a.n - b.n);
  }

  handler = (req, res) => {
    const url = new URL(req.url, "https://www.youtube.com");
    const v = url.searchParams.get("v") ?? "";
    const answer = (status, type, body) => {
      res.writeHead(status, { "content-type": type, "cache-control": "no-store" });
      res.end(body);
    };
    if (url.pathname === "/live_chat") {
      const script = this.#scripts.get(v) ?? { polls: 0, intervalMs: 200 };
      this.pageLoads.push({ v, mode: url.searchParams.get("mode") ?? "", userAgent: req.headers["user-agent"] });
      const config = JSON.stringify({ polls: script.polls, intervalMs: script.intervalMs }).replaceAll("<", "\\u003c");
      return answer(200, "text/html; charset=utf-8", PAGE.replace("@CONFIG@", config));
    }
    if (url.pathname === "/youtubei/v1/live_chat/get_live_chat") {
      const n = Number(url.searchParams.get("n"));
      this.chatRequests.push({ v, n, at: Date.now() });
      req.resume();
      const { status, body } = (this.#scripts.get(v)?.respond ?? (() => ({ status: 200, body: "{}" })))(n);
      return answer(status, "application/json; charset=utf-8", body);
    }
    if (url.pathname === "/e2e/hook.js") return answer(200, "text/javascript", HOOK_SOURCE);
    if (url.pathname === "/e2e/report") {
      const chunks = [];
      req.on("data", (c) => chunks.push(c));
      req.on("end", () => {
        this.reports.push(JSON.parse(Buffer.concat(chunks).toString("utf8")));
        answer(204, "text/plain", "");
      });
      return;
    }
    answer(404, "text/plain", "not here");
  };
}
