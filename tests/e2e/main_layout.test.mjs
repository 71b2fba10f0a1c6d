// The main window shell without OBS: tiles, platform switch, settings dialog.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { waitFor } from "./wait.mjs";
import { WebDriverSession } from "./webdriver.mjs";

const { TANDREL_APP, WEBDRIVER_URL, E2E_ARTIFACTS, E2E_SANDBOX } = process.env;
const dataFolder = join(E2E_SANDBOX, "data", "com.pelmo.tandrel");
let session;

async function find(selector) {
  const element = await session.command("POST", "/element", { using: "css selector", value: selector });
  return Object.values(element)[0];
}

async function click(selector) {
  await session.command("POST", `/element/${await find(selector)}/click`, {});
}

const settingsFile = () => JSON.parse(readFileSync(join(dataFolder, "settings.json"), "utf8"));

describe("main window shell", () => {
  before(async () => {
    mkdirSync(dataFolder, { recursive: true });
    // Older data: a legacy scene key that the shell migrates on start.
    writeFileSync(
      join(dataFolder, "settings.json"),
      JSON.stringify({ obsAutoConnect: false, mixerPresets: { brb: { mic: { volume: 50, isMuted: false, enabled: true } } } }),
    );
    session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
    await session.waitUntil("return document.querySelector('[data-scene-tile=MAIN]') !== null", "the shell");
    await session.execute(`
      window.__sceneChanges = [];
      window.addEventListener("scene-change", (e) => window.__sceneChanges.push(e.detail));`);
  });

  after(async () => {
    // Leave the settings as the other suites expect them.
    await session
      ?.executeAsync(
        `const done = arguments[0];
         const call = (op, args) => window.__TANDREL__.core.invoke("shell:store|" + op, { path: "settings.json", ...args });
         (async () => {
           for (const key of ["activePlatform", "obsHotkey", "obsAutoConnect", "obsPort"]) await call("delete", { key });
           await call("save", {});
           await window.__TANDREL__.core.invoke("shell:credentials|delete", { name: "obsPassword" });
         })().then(() => done(true), (e) => done(String(e)));`,
      )
      .catch(() => {});
    await session?.close().catch(() => {});
  });

  it("migrates legacy scene keys once and shows the preset badge on the migrated tile", async () => {
    // The tiles show the migrated presets at once; the file has them once saved.
    await session.waitUntil("return !!document.querySelector('[data-scene-tile=PAUSE] [aria-label=preset]')", "the badge");
    await waitFor(() => !("brb" in settingsFile().mixerPresets), "the migrated presets in settings.json");
    const stored = settingsFile();
    assert.deepEqual(Object.keys(stored.mixerPresets), ["pause"]);
    assert.ok(await session.execute("return !!document.querySelector('[data-scene-tile=PAUSE] [aria-label=preset]')"));
    assert.ok(await session.execute("return !document.querySelector('[data-scene-tile=INTRO] [aria-label=preset]')"));
  });

  it("selects scenes locally while OBS is offline, and a click on the active tile goes back to main", async () => {
    await click("[data-scene-tile=INTRO]");
    await click("[data-scene-tile=INTRO]");
    await click("[data-scene-tile=STANDBY]");
    assert.deepEqual(await session.execute("return window.__sceneChanges"), ["intro", "main_youtube", "standby"]);
    assert.equal(await session.execute("return document.querySelector('[data-scene-tile=STANDBY]').dataset.active"), "true");
    await session.execute("window.dispatchEvent(new CustomEvent('request-scene-change', { detail: 'MAIN' }))");
    assert.equal((await session.execute("return window.__sceneChanges")).at(-1), "main_youtube");
  });

  it("switches the platform, saves it and moves the main scene along", async () => {
    const twitch = await session.execute(
      "return [...document.querySelectorAll('header button')].find((b) => b.textContent.includes('Twitch')) !== undefined",
    );
    assert.ok(twitch);
    await session.execute("[...document.querySelectorAll('header button')].find((b) => b.textContent.includes('Twitch')).click()");
    // The main scene follows once the platform is stored.
    await session.waitUntil("return window.__sceneChanges.at(-1) === 'main_twitch'", "the main scene following");
    assert.match(await session.execute("return document.querySelector('[data-scene-tile=MAIN]').textContent"), /MAIN_TWITCH/);
    await waitFor(() => settingsFile().activePlatform === "twitch", "activePlatform twitch in settings.json");
  });

  it("edits and saves the settings, keeping the OBS password out of settings.json", async () => {
    await click("button[aria-label=settings]");
    await session.waitUntil("return document.getElementById('settings-modal') !== null", "the settings dialog");
    await session.execute(`
      const set = (id, value) => {
        const input = document.getElementById(id);
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, value);
        input.dispatchEvent(new Event("input", { bubbles: true }));
      };
      set("settings-obs-port", "");
      set("settings-obs-password", "pw-kept-secret");`);
    await click("[data-modifier=Alt]");
    await click("[data-modifier=Ctrl]");
    await click("#settings-hotkey-key");
    await session.command("POST", "/actions", {
      actions: [{ type: "key", id: "keyboard", actions: [{ type: "keyDown", value: "o" }, { type: "keyUp", value: "o" }] }],
    });
    assert.equal(await session.execute("return document.getElementById('settings-hotkey-value').textContent"), "Ctrl+Alt+O");
    await session.waitUntil(
      "return getComputedStyle(document.getElementById('settings-modal').parentElement).opacity === '1'",
      "the dialog faded in",
    );
    await session.nextFrame();
    mkdirSync(E2E_ARTIFACTS, { recursive: true });
    const dialog = await find("#settings-modal");
    writeFileSync(
      join(E2E_ARTIFACTS, "settings-dialog.png"),
      Buffer.from(await session.command("GET", `/element/${dialog}/screenshot`), "base64"),
    );
    await click("#settings-save");
    await session.waitUntil("return document.getElementById('settings-message').textContent === 'Settings saved successfully.'", "the save");
    const stored = settingsFile();
    assert.equal(stored.obsPort, "");
    assert.equal(stored.obsHotkey, "Ctrl+Alt+O");
    assert.equal(stored.obsAutoConnect, false);
    assert.equal(stored.memoFontSize, "sm");
    assert.ok(!("obsPassword" in stored));
    assert.ok(!readFileSync(join(dataFolder, "settings.json"), "utf8").includes("pw-kept-secret"));
    const password = await session.executeAsync(
      `const done = arguments[0];
       window.__TANDREL__.core.invoke("shell:credentials|get", { name: "obsPassword" }).then(done, (e) => done(String(e)));`,
    );
    assert.equal(password, "pw-kept-secret");
    // With a hotkey set, the launch button says LAUNCH OBS.
    await click("button[aria-label='close settings']");
    await session.waitUntil("return document.getElementById('obs-launch')?.textContent === 'LAUNCH OBS'", "the launch button");
    writeFileSync(join(E2E_ARTIFACTS, "main-window-disconnected.png"), await session.screenshot());
  });
});
