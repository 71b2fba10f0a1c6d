// The scene settings dialog in the real app, without OBS: opened by a right
// click on a tile, it writes the scene's music settings into track.json and
// its picture and automation into settings.json.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { click, waitFor, waitForPage } from "./obs/page.mjs";
import { WebDriverSession } from "./webdriver.mjs";

const { TANDREL_APP, WEBDRIVER_URL, E2E_ARTIFACTS, E2E_SANDBOX } = process.env;
const dataFolder = join(E2E_SANDBOX, "data", "com.pelmo.tandrel");
const picture = join(E2E_SANDBOX, "home", "pause-tile.png");
let session;

const stored = (file) => JSON.parse(readFileSync(join(dataFolder, file), "utf8"));

// Saves run in the background: waits until the file holds what `check` wants.
function storedWhen(file, check, what) {
  return waitFor(() => existsSync(join(dataFolder, file)) && check(stored(file)), what, 10_000);
}

const rightClick = (tile) =>
  session.execute(
    `const tile = document.querySelector("[data-scene-tile=" + arguments[0] + "]");
     const box = tile.getBoundingClientRect();
     tile.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: box.x + 5, clientY: box.y + 5 }));`,
    [tile],
  );

// Sets a range or select input the way React hears it.
const setInput = (selector, value) =>
  session.execute(
    `const input = document.querySelector(arguments[0]);
     Object.getOwnPropertyDescriptor(Object.getPrototypeOf(input), "value").set.call(input, String(arguments[1]));
     input.dispatchEvent(new Event(input.tagName === "SELECT" ? "change" : "input", { bubbles: true }));`,
    [selector, value],
  );

const dialogScene = () =>
  session.execute("return document.getElementById('scene-settings-modal')?.dataset.scene ?? null");

describe("scene settings dialog", () => {
  before(async () => {
    mkdirSync(dataFolder, { recursive: true });
    execFileSync("ffmpeg", [
      "-loglevel",
      "error",
      "-y",
      "-f",
      "lavfi",
      "-i",
      "color=c=0x2060c0:s=160x90",
      "-frames:v",
      "1",
      picture,
    ]);
    writeFileSync(
      join(dataFolder, "track.json"),
      JSON.stringify({
        playlists: { Chill: [] },
        songs: { "pause.wav": { title: "Pause Tone", artist: "Sox", fadeIn: 1, fadeOut: 2, path: "/m/pause.wav" } },
        sceneAssignments: {
          pause: { type: "song", id: "pause.wav" },
          intro: { type: "playlist", id: "Chill", repeatMode: "one" },
        },
      }),
    );
    writeFileSync(join(dataFolder, "settings.json"), JSON.stringify({ obsAutoConnect: false }));
    session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
    await waitForPage(session);
    await waitFor(
      () => session.execute("return !!document.querySelector('[data-scene-tile=PAUSE] [aria-label=music]')"),
      "the library",
    );
  });

  after(async () => {
    await session?.close().catch(() => {});
    writeFileSync(join(dataFolder, "settings.json"), JSON.stringify({ obsAutoConnect: false }));
    rmSync(join(dataFolder, "track.json"), { force: true });
    rmSync(picture, { force: true });
  });

  it("a right click on PAUSE opens its dialog; SAVE writes fades, repeat and picture, and the tile shows it", async () => {
    await rightClick("PAUSE");
    await waitFor(async () => (await dialogScene()) === "pause", "the PAUSE dialog");
    const text = await session.execute("return document.getElementById('scene-settings-modal').innerText");
    assert.match(text, /PAUSE SCENE SETTINGS/);
    assert.match(text, /Pause Tone/);
    assert.doesNotMatch(text, /(INTRO|OUTRO) AUTOMATION/);
    await setInput("#scene-fade-in", 2.5);
    await setInput("#scene-fade-out", 0);
    await setInput("#scene-repeat-mode", "none");
    // The automation build's file dialog answers the path named in testPick.
    await session.execute(
      `const post = window.postMessage.bind(window);
       window.postMessage = (message, origin) => {
         if (message?.cmd === "shell:dialog|open") message.args.testPick = arguments[0];
         post(message, origin);
       };`,
      [picture],
    );
    await click(session, "#scene-thumbnail-browse");
    await waitFor(
      () => session.execute("return document.getElementById('scene-thumbnail-preview')?.naturalWidth === 160"),
      "the preview, loaded through the asset access",
    );
    mkdirSync(E2E_ARTIFACTS, { recursive: true });
    // Let the web view paint the changes before the picture is taken.
    await session.executeAsync(
      "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));",
    );
    writeFileSync(join(E2E_ARTIFACTS, "scene-settings.png"), await session.screenshot());

    await click(session, "#scene-settings-save");
    await waitFor(async () => (await dialogScene()) === null, "the dialog closed");
    await storedWhen("track.json", (t) => t.songs["pause.wav"].fadeIn === 2.5, "the fades");
    const track = stored("track.json");
    assert.deepEqual(
      { fadeIn: track.songs["pause.wav"].fadeIn, fadeOut: track.songs["pause.wav"].fadeOut },
      { fadeIn: 2.5, fadeOut: 0 },
    );
    assert.deepEqual(track.sceneAssignments.pause, {
      type: "song",
      id: "pause.wav",
      repeatMode: "none",
      isShuffle: false,
    });
    assert.deepEqual(stored("settings.json").sceneThumbnails, { pause: picture });
    assert.ok(!("introAutoSwitch" in stored("settings.json")));
    assert.ok(await session.execute("return !!document.querySelector('[data-scene-tile=PAUSE] img')"));
  });

  it("INTRO's dialog: shuffle of its playlist and the automation box; CLEAR acts without SAVE", async () => {
    await session.execute(`window.__presetRequests = [];
      for (const name of ["request-save-mixer-preset", "request-clear-mixer-preset"])
        window.addEventListener(name, (e) => window.__presetRequests.push([name, e.detail]));`);
    await rightClick("INTRO");
    await waitFor(async () => (await dialogScene()) === "intro", "the INTRO dialog");
    await click(session, "#scene-shuffle");
    await click(session, "#scene-automation");
    await click(session, "#scene-preset-save");
    await click(session, "#scene-preset-clear");
    await click(session, "#scene-settings-save");
    await storedWhen("track.json", (t) => t.sceneAssignments.intro.isShuffle === true, "the shuffle");
    assert.deepEqual(stored("track.json").sceneAssignments.intro, {
      type: "playlist",
      id: "Chill",
      repeatMode: "one",
      isShuffle: true,
    });
    assert.equal(stored("settings.json").introAutoSwitch, true);
    assert.deepEqual(await session.execute("return window.__presetRequests"), [
      ["request-save-mixer-preset", "intro"],
      ["request-clear-mixer-preset", "intro"],
    ]);
    // Opened again, it reads the stored automation.
    await rightClick("INTRO");
    await waitFor(
      () => session.execute("return document.getElementById('scene-automation')?.checked === true"),
      "the stored flag",
    );
    await click(session, "#scene-settings-close");
  });
});
