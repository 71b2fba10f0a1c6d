// The video platform's web host served by the harness's HTTPS stand-in: the
// app's web view and its native HTTP client both reach it under its real
// name and trust the run's test authority.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startPlatformServer } from "./net/https.mjs";
import { invoke, waitForPage } from "./obs/page.mjs";
import { WebDriverSession } from "./webdriver.mjs";

const { TANDREL_APP, WEBDRIVER_URL } = process.env;

const WATCH_PAGE = `<!doctype html><html><head>
<meta property="og:title" content="Stand-in broadcast &amp; friends">
<meta property="og:image" content="https://i.ytimg.com/vi/e2eVideo01/maxresdefault.jpg">
<meta itemprop="startDate" content="2026-12-24T20:00:00+00:00">
<title>Stand-in watch page</title></head><body>watch</body></html>`;

describe("the platform's web host on the HTTPS stand-in", () => {
  let session;
  let platform;

  before(async () => {
    platform = await startPlatformServer((req, res) => {
      const watch = req.url.startsWith("/watch?");
      res.writeHead(watch ? 200 : 404, { "content-type": "text/html; charset=utf-8" });
      res.end(watch ? WATCH_PAGE : "<!doctype html><title>Stand-in home</title><p>home</p>");
    });
    session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
    await waitForPage(session);
  });

  after(async () => {
    await session?.close().catch(() => {});
    await platform?.close();
  });

  it("loads https://www.youtube.com/ in a web view of the app", async () => {
    const main = await session.command("GET", "/window");
    const { handle } = await session.command("POST", "/window/new", { type: "window" });
    await session.command("POST", "/window", { handle });
    try {
      await session.command("POST", "/url", { url: `${platform.origin}/` });
      assert.equal(await session.url(), `${platform.origin}/`);
      assert.equal(await session.execute("return document.title"), "Stand-in home");
    } finally {
      await session.command("DELETE", "/window");
      await session.command("POST", "/window", { handle: main });
    }
  });

  it("reads a watch page's title, og:image and startDate through fetch_youtube_metadata", async () => {
    const url = `${platform.origin}/watch?v=e2eVideo01`;
    assert.deepEqual(await invoke(session, "fetch_youtube_metadata", { url }), {
      ok: {
        title: "Stand-in broadcast & friends",
        thumbnail_url: "https://i.ytimg.com/vi/e2eVideo01/maxresdefault.jpg",
        scheduled_start_time: "2026-12-24T20:00:00+00:00",
      },
    });
    assert.ok(platform.requests.some((r) => r.url === "/watch?v=e2eVideo01" && r.method === "GET"));
  });
});
