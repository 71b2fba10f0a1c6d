// The PLAYER tab in the real app, playing into SDL's silent output: a double
// click starts a card with the transport bar's title and a moving time, pause
// and a scene without music are told truthfully in the status bar, and the
// master section reaches the engine.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { WebDriverSession } from "./webdriver.mjs";

const { TANDREL_APP, WEBDRIVER_URL, E2E_SANDBOX, E2E_ARTIFACTS } = process.env;
const dataFolder = join(E2E_SANDBOX, "data", "com.pelmo.tandrel");
const root = join(E2E_SANDBOX, "home", "music-player");
let session;

// A tone of `secs` seconds made by sox, tagged by ffmpeg.
function tone(file, secs, title) {
  const wav = join(E2E_SANDBOX, "player-tone.wav");
  execFileSync("sox", ["-n", "-r", "44100", "-c", "2", wav, "synth", String(secs), "sine", "440", "vol", "0.5"]);
  execFileSync("ffmpeg", ["-loglevel", "error", "-y", "-i", wav, "-metadata", `title=${title}`, file]);
  rmSync(wav);
}

async function click(selector) {
  const element = await session.command("POST", "/element", { using: "css selector", value: selector });
  await session.command("POST", `/element/${Object.values(element)[0]}/click`, {});
}

const text = (selector) => session.execute("return document.querySelector(arguments[0])?.textContent", [selector]);
const state = () => session.execute("return document.querySelector('[data-transport]').dataset.transportState");
const statusTitle = () =>
  session.execute("const e = document.getElementById('status-bgm-title'); return [e.textContent, e.className.includes('text-slate-300')]");

describe("the scene-following player", () => {
  before(async () => {
    rmSync(root, { recursive: true, force: true });
    mkdirSync(join(root, "misc"), { recursive: true });
    tone(join(root, "misc", "long.wav"), 20, "Long Tone");
    mkdirSync(dataFolder, { recursive: true });
    rmSync(join(dataFolder, "track.json"), { force: true });
    writeFileSync(join(dataFolder, "settings.json"), JSON.stringify({ obsAutoConnect: false, bgmRootPath: root }));
    session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
    await session.waitUntil("return document.querySelector('[data-tab=player]') !== null", "the shell");
    await click("[data-tab=player]");
    // Records the native commands the page sends.
    await session.execute(`
      window.__commands = [];
      const post = window.postMessage.bind(window);
      window.postMessage = (message, origin) => {
        if (message?.__tandrel === "call" && !String(message.cmd).startsWith("shell:")) window.__commands.push([message.cmd, message.args]);
        post(message, origin);
      };`);
  });

  after(async () => {
    await session?.close().catch(() => {});
    writeFileSync(join(dataFolder, "settings.json"), JSON.stringify({ obsAutoConnect: false }));
    rmSync(join(dataFolder, "track.json"), { force: true });
    rmSync(root, { recursive: true, force: true });
  });

  it("starts a card on a double click: the title, a moving time and the status bar follow", async () => {
    await session.waitUntil("return document.querySelector('[data-track=\"long.wav\"]') !== null", "the card");
    assert.deepEqual(await statusTitle(), ["NO BGM SELECTED", false]);
    assert.equal(await text("[data-transport-title]"), "Standby");
    await session.execute("document.querySelector('[data-track=\"long.wav\"]').dispatchEvent(new MouseEvent('dblclick', { bubbles: true }))");
    await session.waitUntil("return document.querySelector('[data-transport]').dataset.transportState === 'playing'", "PLAYING");
    assert.equal(await text("[data-transport-title]"), "Long Tone");
    await session.waitUntil("return document.querySelector('[data-transport-duration]').textContent === '00:20'", "the duration");
    await session.waitUntil("return document.querySelector('[data-transport-time]').textContent >= '00:02'", "a moving time");
    assert.deepEqual(await statusTitle(), ["Long Tone", true]);
    const progress = await session.execute("return document.querySelector('[data-transport-progress]').getBoundingClientRect().width");
    assert.ok(progress > 0, "the progress bar moved");
    // The engine's levels reach the master section's bars while playing.
    await session.waitUntil("return document.querySelector('[data-master-meter=l]').getBoundingClientRect().height > 0", "a level bar");
    mkdirSync(E2E_ARTIFACTS, { recursive: true });
    writeFileSync(join(E2E_ARTIFACTS, "player-playing.png"), await session.screenshot());
  });

  it("pauses with the title marked (STOPPED) and resumes where it paused", async () => {
    await click("[data-transport-action=play]");
    await session.waitUntil("return document.querySelector('[data-transport]').dataset.transportState === 'stopped'", "STOPPED");
    assert.deepEqual(await statusTitle(), ["Long Tone (STOPPED)", false]);
    await click("[data-transport-action=play]");
    await session.waitUntil("return document.querySelector('[data-transport]').dataset.transportState === 'playing'", "PLAYING again");
    // The state shows PLAYING as the page sends the command: waited for the command itself.
    const resume = await session.waitUntil(
      "const plays = window.__commands.filter(([cmd]) => cmd === 'play_bgm'); return plays.length >= 2 && plays.at(-1)[1];",
      "the resuming play_bgm",
    );
    assert.ok(resume.startSecs >= 2, `resumed at ${resume.startSecs} s`);
    assert.equal(resume.fadeInSecs, 0);
  });

  it("sends the master level and mute to the engine and announces them", async () => {
    await session.execute(`
      window.__volumeEvents = [];
      window.addEventListener("bgm-volume-change", (e) => window.__volumeEvents.push(e.detail));`);
    await click("[data-master-preset=loud]");
    await session.waitUntil("return document.querySelector('[data-master]').dataset.masterLevel === '60'", "60 %");
    await click("[data-master-mute]");
    await session.waitUntil("return document.querySelector('[data-master]').dataset.masterMuted === 'true'", "muted");
    const sent = await session.execute(
      "return window.__commands.filter(([cmd]) => cmd.startsWith('set_master')).map(([cmd, args]) => [cmd, Object.values(args)[0]])",
    );
    assert.deepEqual(sent, [
      ["set_master_volume", 60],
      ["set_master_mute", true],
    ]);
    assert.deepEqual(await session.execute("return window.__volumeEvents"), [{ volume: 60, source: "player" }]);
    await click("[data-master-mute]");
  });

  it("stops with no track on a scene without music: NO BGM SELECTED", async () => {
    await click("[data-scene-tile=PAUSE]");
    await session.waitUntil("return document.querySelector('[data-transport]').dataset.transportState === 'stopped'", "STOPPED");
    assert.deepEqual(await statusTitle(), ["NO BGM SELECTED", false]);
    assert.equal(await text("[data-transport-title]"), "Standby");
    assert.equal(await session.execute("return document.querySelector('[data-part-fault]')"), null);
  });
});
