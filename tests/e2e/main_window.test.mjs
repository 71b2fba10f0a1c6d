// The real app in its real web view under Xvfb, driven by WebKitWebDriver.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { WebDriverSession, invoke } from "./webdriver.mjs";

const { TANDREL_APP, WEBDRIVER_URL, E2E_ARTIFACTS } = process.env;
let session;

// Posts a raw message to the bridge, as a broken page script could.
function rawCall(message) {
  return session.executeAsync(
    `let [message, done] = arguments;
     const id = "raw:" + Math.random();
     // A BigInt survives postMessage but not JSON: the bridge must refuse it.
     if (message.bigint) message = { cmd: "greet", args: { name: 10n } };
     window.addEventListener("message", (e) => {
       if (e.data && e.data.__tandrel === "reply" && e.data.id === id) done(e.data);
     });
     window.postMessage({ ...message, __tandrel: "call", id }, "*");`,
    [message],
  );
}

function xprop(name) {
  return execFileSync("xprop", ["-name", "Pelmo Tandrel", name], { encoding: "utf8" });
}

describe("main window", () => {
  before(async () => {
    session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
    await session.waitUntil("return document.getElementById('root')?.childElementCount ?? 0", "the page");
  });

  after(async () => {
    if (!session) return;
    mkdirSync(E2E_ARTIFACTS, { recursive: true });
    writeFileSync(join(E2E_ARTIFACTS, "main-window.png"), await session.screenshot());
    await session.close();
  });

  it("is the window labelled main, 1080 x 1920, undecorated, titled Pelmo Tandrel", async () => {
    assert.deepEqual(await session.windowRect(), { x: 0, y: 0, width: 1080, height: 1920 });
    assert.match(xprop("WM_WINDOW_ROLE"), /= "main"/);
    assert.match(xprop("_NET_WM_NAME"), /= "Pelmo Tandrel"/);
    // Motif hints: flags 0x2 (decorations given), decorations 0 (none).
    assert.match(xprop("_MOTIF_WM_HINTS"), /= 0x2, 0x0/);
    assert.match(xprop("_NET_WM_ICON"), /Icon \(32 x 32\)/);
  });

  it("shows the page served from the embedded table", async () => {
    assert.equal(await session.url(), "tandrel://localhost/index.html");
    const page = await session.execute(`return {
      scripts: [...document.scripts].map((s) => s.src),
      styles: [...document.querySelectorAll("link[rel=stylesheet]")].map((l) => l.href),
      text: document.body.innerText,
    }`);
    assert.equal(page.scripts.length, 1);
    assert.match(page.scripts[0], /^tandrel:\/\/localhost\/assets\/index-[\w-]+\.js$/);
    assert.match(page.styles[0], /^tandrel:\/\/localhost\/assets\/index-[\w-]+\.css$/);
    assert.match(page.text, /PELMO TANDREL/);
    const background = await session.execute(
      "return getComputedStyle(document.querySelector('#root > div')).backgroundColor",
    );
    assert.equal(background, "rgb(29, 33, 40)");
  });

  it("answers greet and rejects unknown and mis-cased commands with the exact texts", async () => {
    assert.deepEqual(await invoke(session, "greet", { name: "Pelmo" }), { ok: "Hello, Pelmo! You've been greeted from C++!" });
    assert.deepEqual(await invoke(session, "no_such_command", {}), { err: "Command no_such_command not found" });
    assert.deepEqual(await invoke(session, "Greet", { name: "x" }), { err: "Command Greet not found" });
    assert.deepEqual(await invoke(session, "greet", { name: 5 }), {
      err: "invalid args `name` for command `greet`: invalid type: integer `5`, expected a string",
    });
    assert.deepEqual(await invoke(session, "greet", {}), {
      err: "invalid args `name` for command `greet`: command greet missing required key name",
    });
  });

  it("rejects malformed calls without crashing or hanging", async () => {
    const cases = [
      [{ cmd: 42, args: {} }, "invalid IPC message: `cmd` must be a string"],
      [{ cmd: "greet", args: [1, 2] }, "invalid args `name` for command `greet`: invalid type: sequence, expected a map"],
      [{ cmd: "greet", args: "Pelmo" }, 'invalid args `name` for command `greet`: invalid type: string "Pelmo", expected a map'],
      [{ bigint: true }, /^invalid IPC message: /],
    ];
    for (const [message, error] of cases) {
      const reply = await rawCall(message);
      assert.equal(reply.ok, false);
      if (error instanceof RegExp) assert.match(reply.error, error);
      else assert.equal(reply.error, error);
    }
    // Still answering afterwards.
    assert.deepEqual(await invoke(session, "greet", { name: "again" }), { ok: "Hello, again! You've been greeted from C++!" });
  });

  it("keeps the native bridge out of the page's own script world", async () => {
    assert.equal(await session.execute("return typeof window.webkit?.messageHandlers?.tandrel"), "undefined");
  });
});
