// What the streamer sees first: the start without a light flash, controls that
// react to the pointer, the highlighted address field, and the smallest window.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { copyFileSync, mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { waitFor } from "./wait.mjs";
import { WebDriverSession } from "./webdriver.mjs";

const { TANDREL_APP, WEBDRIVER_URL, E2E_ARTIFACTS, E2E_SANDBOX, X_FIRST_FRAMES } = process.env;
const FIRST_FRAMES_MS = 4000;
// At least this many frames, however long a loaded machine takes to grab them.
const FIRST_FRAMES = 12;
let session;
let frames;

async function find(selector) {
  const element = await session.command("POST", "/element", { using: "css selector", value: selector });
  return Object.values(element)[0];
}

function shellWindow(op, args) {
  return session.executeAsync(
    `const [op, args, done] = arguments;
     window.__TANDREL__.core.invoke("shell:window|" + op, args).then(() => done(true), (e) => done(String(e)));`,
    [op, args],
  );
}

async function keep(name, png) {
  mkdirSync(E2E_ARTIFACTS, { recursive: true });
  writeFileSync(join(E2E_ARTIFACTS, name), png);
}

const elementShot = async (selector) =>
  Buffer.from(await session.command("GET", `/element/${await find(selector)}/screenshot`), "base64");

// Samples the window's frames from the moment it shows; resolves to [[ms, light share]].
function watchFirstFrames() {
  const watcher = spawn(X_FIRST_FRAMES, ["Pelmo Tandrel", String(FIRST_FRAMES_MS), String(FIRST_FRAMES)], { stdio: ["ignore", "pipe", "inherit"] });
  let out = "";
  watcher.stdout.on("data", (chunk) => (out += chunk));
  return new Promise((resolve, reject) => {
    watcher.on("error", reject);
    watcher.on("exit", (code) => {
      if (code !== 0) reject(new Error(`x_first_frames ended with ${code}`));
      else resolve(out.trim().split("\n").filter(Boolean).map((line) => line.split(" ").map(Number)));
    });
  });
}

describe("the first minute", () => {
  before(async () => {
    const watching = watchFirstFrames();
    session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
    frames = await watching;
    await session.waitUntil("return document.querySelector('[data-scene-tile=MAIN]') !== null", "the shell");
    await keep("start.png", await session.screenshot());
  });

  after(async () => {
    if (!session) return;
    // The other suites expect the window as it was created.
    await shellWindow("set_size", { width: 1080, height: 1920 }).catch(() => {});
    await shellWindow("set_position", { x: 0, y: 0 }).catch(() => {});
    await session.close().catch(() => {});
  });

  it("paints the page's dark background from the first frame on", () => {
    assert.ok(frames.length >= FIRST_FRAMES, `only ${frames.length} frames sampled: ${JSON.stringify(frames)}`);
    const light = frames.filter(([, share]) => share > 0.1);
    assert.deepEqual(light, [], "frames with a light background (ms after showing, share of light pixels)");
  });

  it("gives a tile a hand cursor, a hover look and a pressed look", async () => {
    const tile = await session.command("POST", "/element", { using: "css selector", value: "[data-scene-tile=INTRO]" });
    const mouse = (...actions) => session.command("POST", "/actions", { actions: [{ type: "pointer", id: "mouse", actions }] });
    const look = () =>
      session.execute(`const style = getComputedStyle(document.querySelector("[data-scene-tile=INTRO]"));
        return { cursor: style.cursor, filter: style.filter, translate: style.translate };`);
    // Polled past the colour transition.
    const settledTo = (filter) =>
      waitFor(async () => {
        const now = await look();
        return now.filter === filter && now;
      }, `the tile showing ${filter}`);
    const resting = await look();
    assert.equal(resting.cursor, "pointer");
    assert.equal(resting.filter, "none");
    await mouse({ type: "pointerMove", duration: 0, origin: tile, x: 0, y: 0 });
    await settledTo("brightness(1.25)");
    await keep("tile-hover.png", await session.screenshot());
    await mouse({ type: "pointerDown", button: 0 });
    const pressed = await settledTo("brightness(0.9)");
    await mouse({ type: "pointerUp", button: 0 });
    await session.command("DELETE", "/actions");
    assert.notEqual(pressed.translate, resting.translate);
  });

  it("gives every button of the window the hand cursor", async () => {
    const plain = await session.execute(`return [...document.querySelectorAll("button")]
      .filter((b) => !b.disabled && getComputedStyle(b).cursor !== "pointer")
      .map((b) => b.id || b.getAttribute("aria-label") || b.textContent.trim())`);
    assert.deepEqual(plain, []);
  });

  it("outlines the server address in amber when the address hint opens the settings", async () => {
    // A stand-in process named like OBS, so the connect tries run out and show the hint.
    const fakeObs = join(E2E_SANDBOX, "obs");
    copyFileSync("/bin/sleep", fakeObs);
    const running = spawn(fakeObs, ["120"], { stdio: "ignore" });
    try {
      await session.execute("document.getElementById('obs-launch').click()");
      await session.waitUntil("return document.getElementById('obs-address-hint') !== null", "the address hint", [], 40_000);
    } finally {
      running.kill();
    }
    await session.execute("document.getElementById('obs-address-hint').click()");
    await session.waitUntil(
      "return getComputedStyle(document.getElementById('settings-modal').parentElement).opacity === '1'",
      "the dialog faded in",
    );
    const amber = await session.execute(`const probe = document.createElement("div");
      probe.className = "border-amber-500";
      document.body.append(probe);
      const color = getComputedStyle(probe).borderTopColor;
      probe.remove();
      return color;`);
    // Past the border's colour transition.
    const border = () => session.execute("return getComputedStyle(document.getElementById('settings-obs-ip')).borderTopColor");
    await waitFor(async () => (await border()) === amber, "the amber outline").catch(() => {});
    assert.equal(await border(), amber);
    await keep("settings-address-highlighted.png", await elementShot("#settings-modal"));
    await session.execute("document.querySelector(\"button[aria-label='close settings']\").click()");
    await session.waitUntil("return document.getElementById('settings-modal') === null", "the dialog closed");
  });

  it("keeps every control inside the window at 360 x 640", async () => {
    assert.equal(await shellWindow("set_size", { width: 360, height: 640 }), true);
    await session.waitUntil("return window.innerWidth === 360 && window.innerHeight === 640", "the small window");
    await session.nextFrame();
    await keep("window-360x640.png", await session.screenshot());
    // Each control, scrolled to if it must be: wholly inside the window, on
    // top at its centre, and with nothing of its text cut off.
    const faults = await session.execute(`
      const faults = [];
      const name = (el) => el.id || el.dataset.sceneTile || el.dataset.corner || el.dataset.tab ||
        el.getAttribute("aria-label") || el.textContent.trim().slice(0, 20);
      for (const el of document.querySelectorAll("button, input, select, [data-corner]")) {
        if (!el.getClientRects().length) continue;
        el.scrollIntoView({ block: "nearest", inline: "nearest" });
        const r = el.getBoundingClientRect();
        if (r.left < 0 || r.top < 0 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5) {
          faults.push(name(el) + " outside: " + [r.left, r.top, r.right, r.bottom].map(Math.round));
          continue;
        }
        const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        if (!el.contains(top) && !(el.dataset.corner && top?.closest("[data-corner]") === el)) {
          faults.push(name(el) + " covered by " + (top?.outerHTML.slice(0, 60) ?? "nothing"));
        }
        for (const part of [el, ...el.querySelectorAll("*")]) {
          if (part.scrollWidth > part.clientWidth + 1 && part.tagName !== "INPUT") {
            faults.push(name(el) + " cut: " + part.textContent.trim().slice(0, 30));
          }
        }
      }
      return faults;`);
    assert.deepEqual(faults, []);
  });

  it("keeps the title bar on the screen while the top-left corner is dragged outwards", async () => {
    assert.equal(await shellWindow("set_position", { x: 400, y: 300 }), true);
    await session.waitUntil("return window.screenX === 400 && window.screenY === 300", "the moved window");
    // The drag far up and left, as mouse events on the page (a WebDriver
    // pointer cannot leave the viewport).
    await session.execute(`
      const handle = document.querySelector("[data-corner=top-left]");
      handle.dispatchEvent(new MouseEvent("mousedown", { bubbles: true, button: 0, screenX: 400, screenY: 300 }));`);
    // Moved until the handler (which first asks for the window's place) follows.
    await session.waitUntil(
      `window.dispatchEvent(new MouseEvent("mousemove", { screenX: -2000, screenY: -2000 }));
       return window.innerWidth > 360;`,
      "the window grown",
    );
    // Moved on until the window has gone as far as it will: its top at the monitor's.
    const stopped = (rect) => rect.y <= 2 || rect.y < 0 || rect.x < 0;
    await waitFor(async () => {
      await session.execute(`window.dispatchEvent(new MouseEvent("mousemove", { screenX: -2000, screenY: -2000 }));`);
      return stopped(await session.windowRect());
    }, "the window at the top of the monitor").catch(() => {});
    await session.execute(`window.dispatchEvent(new MouseEvent("mouseup", {}));`);
    const rect = await session.windowRect();
    assert.ok(rect.y >= 0 && rect.x >= 0, `the window's top left went to ${rect.x}, ${rect.y}`);
    // It grew as far as the monitor's top allows, its bottom-right corner in place.
    assert.ok(rect.y <= 2, `the window's top stopped at ${rect.y}`);
    assert.ok(Math.abs(rect.x + rect.width - 760) <= 1 && Math.abs(rect.y + rect.height - 940) <= 1, JSON.stringify(rect));
    await keep("window-dragged-to-the-top.png", await session.screenshot());
  });
});
