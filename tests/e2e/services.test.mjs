// The shell's services through the real app: grants, scopes, asset access,
// store files, links, credentials and window state.
import assert from "node:assert/strict";
import { copyFileSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { WebDriverSession, invoke } from "./webdriver.mjs";
import { waitFor } from "./wait.mjs";

const { TANDREL_APP, WEBDRIVER_URL, E2E_SANDBOX, E2E_OPENED } = process.env;
const dataFolder = join(E2E_SANDBOX, "data", "com.pelmo.tandrel");
const files = join(E2E_SANDBOX, "files");
let session;
let server;
let serverPort;

// Loads an image in the current page, as the page loads its thumbnails, and
// reports whether it arrived.
function loadImage(src, crossOrigin = "anonymous") {
  return session.executeAsync(
    `const [src, crossOrigin, done] = arguments;
     const img = new Image();
     if (crossOrigin) img.crossOrigin = crossOrigin;
     img.onload = () => done({ loaded: img.naturalWidth });
     img.onerror = () => done({ loaded: 0 });
     img.src = src;`,
    [src, crossOrigin],
  );
}

// Loads an image inside a frame that the current page makes, either from a
// data: address (a document of no origin) or as its own srcdoc document, and
// reports whether it arrived.
function loadImageInFrame(kind, src, crossOrigin) {
  const reporter =
    "<script>const img = new Image();" +
    (crossOrigin ? `img.crossOrigin = ${JSON.stringify(crossOrigin)};` : "") +
    "img.onload = () => parent.postMessage(img.naturalWidth, '*');" +
    "img.onerror = () => parent.postMessage(0, '*');" +
    `img.src = ${JSON.stringify(src)};</script>`;
  return session.executeAsync(
    `const [kind, reporter, done] = arguments;
     const frame = document.createElement("iframe");
     window.addEventListener("message", function heard(event) {
       if (event.source !== frame.contentWindow) return;
       window.removeEventListener("message", heard);
       frame.remove();
       done({ loaded: event.data });
     });
     if (kind === "data") frame.src = "data:text/html," + encodeURIComponent(reporter);
     else frame.srcdoc = reporter;
     document.body.append(frame);`,
    [kind, reporter],
  );
}

const assetUrl = (path) => "tandrel-asset://localhost/" + encodeURIComponent(path);

function filesUnder(folder) {
  return readdirSync(folder, { recursive: true })
    .map((name) => join(folder, name))
    .filter((path) => statSync(path).isFile());
}

describe("shell services", () => {
  before(async () => {
    mkdirSync(join(files, "music", "deep", "er"), { recursive: true });
    writeFileSync(join(files, "music", "a.mp3"), "");
    writeFileSync(join(files, "overlay.html"), "<div>{{CHAT_URL}}</div>\n");
    copyFileSync(new URL("../../icons/32x32.png", import.meta.url), join(files, "thumb.png"));
    server = createServer((_req, res) => {
      res.writeHead(200, { "content-type": "text/html" });
      res.end("<!doctype html><html><body>remote</body></html>");
    });
    await new Promise((r) => server.listen(0, "127.0.0.1", r));
    serverPort = server.address().port;
    session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
  });

  after(async () => {
    await session?.close().catch(() => {});
    server?.close();
  });

  it("refuses a remote page every shell operation, every program command and every local file", async () => {
    const main = await session.command("GET", "/window");
    const { handle } = await session.command("POST", "/window/new", { type: "window" });
    await session.command("POST", "/window", { handle });
    await session.command("POST", "/url", { url: `http://127.0.0.1:${serverPort}/remote.html` });
    const refusals = [
      ["greet", { name: "x" }],
      ["handle_chat_json_response", { data: {} }],
      ["shell:fs|read_dir", { path: files }],
      ["shell:store|load", { path: "e2e-store.json" }],
      ["shell:event|listen", { event: "chat-message-received" }],
      ["shell:event|emit", { event: "chat-json-received", payload: {} }],
      ["shell:opener|open_url", { url: "https://example.com/" }],
      ["shell:credentials|get", { name: "obsPassword" }],
      ["shell:window|close", {}],
    ];
    for (const [cmd, args] of refusals) {
      assert.deepEqual(await invoke(session, cmd, args), { err: `Command ${cmd} not allowed by ACL` });
    }
    assert.deepEqual(await loadImage(assetUrl(join(files, "thumb.png"))), { loaded: 0 });
    await session.command("DELETE", "/window");
    await session.command("POST", "/window", { handle: main });
  });

  it("lets the own page list any folder and read a text file only once it was picked", async () => {
    const listing = await invoke(session, "shell:fs|read_dir", { path: join(files, "music") });
    assert.deepEqual(listing.ok.map((e) => [e.name, e.isDirectory]).sort(), [["a.mp3", false], ["deep", true]]);
    const template = join(files, "overlay.html");
    assert.deepEqual(await invoke(session, "shell:fs|read_text_file", { path: template }), {
      err: `forbidden path: ${template}`,
    });
    assert.deepEqual(await invoke(session, "shell:fs|read_text_file", { path: join(files, "music", "..", "overlay.html") }), {
      err: `forbidden path: ${join(files, "music", "..", "overlay.html")}`,
    });
    assert.deepEqual(await invoke(session, "shell:dialog|open", { testPick: template, filters: [{ name: "HTML", extensions: ["html"] }] }), {
      ok: template,
    });
    assert.deepEqual(await invoke(session, "shell:fs|read_text_file", { path: template }), { ok: "<div>{{CHAT_URL}}</div>\n" });
    assert.deepEqual(await invoke(session, "shell:fs|read_file", { path: template }), {
      ok: [...Buffer.from("<div>{{CHAT_URL}}</div>\n")],
    });
    assert.deepEqual(await invoke(session, "shell:fs|write_file", { path: template }), {
      err: "Command shell:fs|write_file not allowed by ACL",
    });
  });

  it("shows a local image through the asset access", async () => {
    assert.deepEqual(await loadImage(assetUrl(join(files, "thumb.png"))), { loaded: 32 });
    assert.deepEqual(await loadImage(assetUrl(join(files, "missing.png"))), { loaded: 0 });
  });

  it("serves local images to the page's own documents only, not to a data: frame inside it", async () => {
    const thumb = assetUrl(join(files, "thumb.png"));
    const cases = [
      ["srcdoc", "anonymous", 32],
      ["data", "anonymous", 0],
      ["data", "", 0],
      ["data", "use-credentials", 0],
    ];
    for (const [kind, crossOrigin, loaded] of cases) {
      assert.deepEqual(await loadImageInFrame(kind, thumb, crossOrigin), { loaded }, `${kind} ${crossOrigin}`);
    }
    // A request that names no document could come from such a frame.
    assert.deepEqual(await loadImage(thumb, ""), { loaded: 0 });
  });

  it("opens web, mail and telephone links in the default application and refuses the rest", async () => {
    for (const url of ["https://studio.example.com/channel", "mailto:someone@example.com"]) {
      assert.deepEqual(await invoke(session, "shell:opener|open_url", { url }), { ok: null });
    }
    const opened = await waitFor(() => {
      try {
        const lines = readFileSync(E2E_OPENED, "utf8").trim().split("\n");
        return lines.length >= 2 ? lines : null;
      } catch {
        return null;
      }
    }, "the stand-in browser");
    assert.deepEqual(opened.sort(), ["https://studio.example.com/channel", "mailto:someone@example.com"]);
    for (const url of ["file:///etc/passwd", "ftp://example.com/", "javascript:alert(1)"]) {
      assert.deepEqual(await invoke(session, "shell:opener|open_url", { url }), { err: `Not allowed to open url ${url}` });
    }
  });

  it("hands a new-tab link click to the default application", async () => {
    await session.execute(`
      for (const [id, href] of [["web", "https://example.com/clicked"], ["file", "file:///etc/passwd"]]) {
        const a = document.createElement("a");
        a.id = id; a.href = href; a.target = "_blank"; a.textContent = id;
        a.style = "position:fixed;top:" + (id === "web" ? 200 : 260) + "px;left:20px;z-index:99";
        document.body.append(a);
      }`);
    for (const id of ["file", "web"]) {
      const element = await session.command("POST", "/element", { using: "css selector", value: `#${id}` });
      await session.command("POST", `/element/${Object.values(element)[0]}/click`, {});
    }
    await waitFor(() => readFileSync(E2E_OPENED, "utf8").includes("https://example.com/clicked"), "the click");
    assert.ok(!readFileSync(E2E_OPENED, "utf8").includes("file:"));
    await session.execute("document.getElementById('web').remove(); document.getElementById('file').remove();");
  });

  it("tells the page when its window was resized", async () => {
    const seen = await session.executeAsync(
      `const done = arguments[0];
       window.__TANDREL__.event.listen("window:resized", (e) => done(e.payload)).then(() =>
         window.__TANDREL__.core.invoke("shell:window|set_size", { width: 1000, height: 1800 }));`,
    );
    assert.deepEqual(seen, { width: 1000, height: 1800 });
    await invoke(session, "shell:window|set_size", { width: 1080, height: 1920 });
  });

  it("delivers an event's payload with every key a plain key, in order", async () => {
    const seen = await session.executeAsync(
      `const done = arguments[0];
       const payload = JSON.parse('{"2":null,"__proto__":{"polluted":true},"a":["x"],"b":1}');
       window.__TANDREL__.event.listen("payload-check", (e) =>
         done({ keys: Object.keys(e.payload), text: JSON.stringify(e.payload), polluted: e.payload.polluted ?? null }),
       ).then(() => window.__TANDREL__.event.emit("payload-check", payload));`,
    );
    assert.deepEqual(seen, {
      keys: ["2", "__proto__", "a", "b"],
      text: '{"2":null,"__proto__":{"polluted":true},"a":["x"],"b":1}',
      polluted: null,
    });
  });

  it("gives the page local file addresses under the shell's asset origin", async () => {
    const path = join(files, "thumb.png");
    assert.equal(await session.execute("return window.__TANDREL__.core.convertFileSrc(arguments[0]);", [path]), assetUrl(path));
  });

  it("writes store files pretty-printed into the data folder and refuses paths outside it", async () => {
    const settings = { obsIp: "127.0.0.1", obsPort: "4455", nested: { list: [1, 2] } };
    assert.deepEqual(await invoke(session, "shell:store|load", { path: "e2e-store.json" }), { ok: null });
    for (const [key, value] of Object.entries(settings)) {
      assert.deepEqual(await invoke(session, "shell:store|set", { path: "e2e-store.json", key, value }), { ok: null });
    }
    assert.deepEqual(await invoke(session, "shell:store|save", { path: "e2e-store.json" }), { ok: null });
    const text = readFileSync(join(dataFolder, "e2e-store.json"), "utf8");
    assert.equal(text, JSON.stringify(settings, null, 2) + "\n");
    assert.deepEqual(await invoke(session, "shell:store|get", { path: "e2e-store.json", key: "obsPort" }), { ok: "4455" });
    const escape = await invoke(session, "shell:store|load", { path: "../escape.json" });
    assert.match(escape.err, /must stay inside the data folder/);
  });

  it("refuses a store name with a NUL or another control character", async () => {
    for (const path of ["settings.json\u0000.x", "settings.json\n"]) {
      const refused = await invoke(session, "shell:store|load", { path });
      assert.match(refused.err, /control characters are not allowed in a name or path/);
    }
  });

  it("reads 40,000 empty objects from the main page about as fast as 40,000 numbers", async () => {
    const timing = await session.executeAsync(
      `const done = arguments[0];
       const payloadOf = (member) => Object.fromEntries(Array.from({ length: 40000 }, (_, i) => ["k" + i, member()]));
       const fastest = async (payload) => {
         let best = Infinity;
         for (let i = 0; i < 3; i++) {
           const start = performance.now();
           await window.__TANDREL__.event.emit("e2e-big-message", payload);
           best = Math.min(best, performance.now() - start);
         }
         return best;
       };
       (async () => ({ objectsMs: await fastest(payloadOf(() => ({}))), numbersMs: await fastest(payloadOf(() => 0)) }))()
         .then(done, (e) => done({ err: String(e) }));`,
      [],
    );
    assert.ok(timing.objectsMs / timing.numbersMs < 10, JSON.stringify(timing));
  });

  it("keeps the OBS password in the credential store and in no file of the data folder", async () => {
    const secret = "s3cret-Value-42";
    assert.deepEqual(await invoke(session, "shell:credentials|set", { name: "obsPassword", value: secret }), { ok: null });
    assert.deepEqual(await invoke(session, "shell:credentials|get", { name: "obsPassword" }), { ok: secret });
    for (const path of filesUnder(dataFolder)) assert.ok(!readFileSync(path, "latin1").includes(secret), path);
    assert.deepEqual(await invoke(session, "shell:credentials|delete", { name: "obsPassword" }), { ok: null });
    assert.deepEqual(await invoke(session, "shell:credentials|get", { name: "obsPassword" }), { ok: null });
  });

  it("brings the window back at the size and position it had when the app ended", async () => {
    assert.deepEqual(await invoke(session, "shell:window|set_size", { width: 720, height: 1280 }), { ok: null });
    assert.deepEqual(await invoke(session, "shell:window|set_position", { x: 30, y: 40 }), { ok: null });
    const asked = { x: 30, y: 40, width: 720, height: 1280 };
    await waitFor(async () => JSON.stringify(await session.windowRect()) === JSON.stringify(asked), "the window at its new place");
    await session.close();
    await waitFor(() => {
      try {
        return JSON.parse(readFileSync(join(dataFolder, ".window-state.json"), "utf8")).main;
      } catch {
        return null;
      }
    }, "the window state file");
    session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
    assert.deepEqual(await session.windowRect(), { x: 30, y: 40, width: 720, height: 1280 });
    const saved = JSON.parse(readFileSync(join(dataFolder, ".window-state.json"), "utf8")).main;
    assert.equal(saved.width, 720);
    assert.equal(saved.maximized, false);
    // Leave the window as the other tests expect it.
    await invoke(session, "shell:window|set_size", { width: 1080, height: 1920 });
    await invoke(session, "shell:window|set_position", { x: 0, y: 0 });
  });

  it("keeps store keys in the order they were first set through a restart of the app", async () => {
    const playlists = { Legacy: { tracks: ["b.mp3", "a.mp3"], id: 2 }, "Standby List": {}, Chill: { id: 1 } };
    const path = "e2e-order.json";
    assert.deepEqual(await invoke(session, "shell:store|load", { path }), { ok: null });
    for (const [key, value] of [["zeta", 1], ["playlists", playlists], ["alpha", 2]]) {
      assert.deepEqual(await invoke(session, "shell:store|set", { path, key, value }), { ok: null });
    }
    assert.deepEqual(await invoke(session, "shell:store|save", { path }), { ok: null });
    await session.close();
    session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
    assert.deepEqual(await invoke(session, "shell:store|load", { path }), { ok: null });
    assert.deepEqual(await invoke(session, "shell:store|keys", { path }), { ok: ["zeta", "playlists", "alpha"] });
    const read = await session.executeAsync(
      `const [path, done] = arguments;
       window.__TANDREL__.core.invoke("shell:store|get", { path, key: "playlists" }).then((v) => done(JSON.stringify(v)));`,
      [path],
    );
    assert.equal(read, JSON.stringify(playlists));
  });
});
