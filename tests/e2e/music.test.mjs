// The music library and browser in the real app: a music root made here with
// sox and ffmpeg, chosen through the settings dialog, arranged by menus, drops
// and the track editor, and all of it found again after a restart.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { computedContrast, paintedLuminance } from "./look.mjs";
import { waitFor } from "./wait.mjs";
import { WebDriverSession } from "./webdriver.mjs";

const { TANDREL_APP, WEBDRIVER_URL, E2E_SANDBOX } = process.env;
const dataFolder = join(E2E_SANDBOX, "data", "com.pelmo.tandrel");
const trackFile = join(dataFolder, "track.json");
const root = join(E2E_SANDBOX, "home", "music-e2e");
const misc = join(root, "misc");
const path = (name) => join(misc, name);
let session;

// A one-second tone made by sox, tagged and encoded by ffmpeg.
function tone(file, tags) {
  const wav = join(E2E_SANDBOX, "tone.wav");
  execFileSync("sox", ["-n", "-r", "44100", "-c", "2", wav, "synth", "1", "sine", "440"]);
  const metadata = Object.entries(tags).flatMap(([key, value]) => ["-metadata", `${key}=${value}`]);
  execFileSync("ffmpeg", ["-loglevel", "error", "-y", "-i", wav, ...metadata, file]);
  rmSync(wav);
}

function makeMusicRoot() {
  rmSync(root, { recursive: true, force: true });
  for (const folder of ["Standby BGM", "talk", "misc"]) mkdirSync(join(root, folder), { recursive: true });
  tone(path("a.wav"), { title: "Tone A", artist: "Sox" });
  tone(path("b.MP3"), { title: "Tone B", artist: "Lame" });
  writeFileSync(path("c.txt"), "not music");
  tone(path("d.m4a"), { title: "Tone D", artist: "Aac" });
}

async function click(selector) {
  const element = await session.command("POST", "/element", { using: "css selector", value: selector });
  await session.command("POST", `/element/${Object.values(element)[0]}/click`, {});
}

async function start() {
  session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
  await session.waitUntil("return document.querySelector('[data-tab=player]') !== null", "the shell");
  await click("[data-tab=player]");
}

async function restart() {
  await session.close();
  await start();
}

// Ends the app; the later suites start without a music root or a library.
async function finish(musicRoot) {
  await session?.close().catch(() => {});
  writeFileSync(join(dataFolder, "settings.json"), JSON.stringify({ obsAutoConnect: false }));
  rmSync(trackFile, { force: true });
  rmSync(musicRoot, { recursive: true, force: true });
}

const storedTracks = () => JSON.parse(readFileSync(trackFile, "utf8"));

// Saves run in the background: waits until track.json holds what `check` wants.
function storedWhen(check, what) {
  return waitFor(() => existsSync(trackFile) && check(storedTracks()), what);
}
const cardTitles = () => session.execute("return [...document.querySelectorAll('[data-track-title]')].map((e) => e.textContent)");

// Page-side helpers: drags with a DataTransfer (WebDriver's pointer actions
// start no native drag in the web view), right clicks at an element, and
// inputs set the way React hears them.
const PAGE_HELPERS = `
  window.__music = {
    card: (id) => document.querySelector('[data-track="' + CSS.escape(id) + '"]'),
    drag(from, onto) {
      const data = new DataTransfer();
      const fire = (element, type) => element.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
      fire(from, "dragstart");
      fire(onto, "dragover");
      fire(onto, "drop");
      fire(from, "dragend");
    },
    rightClick(element) {
      const box = element.getBoundingClientRect();
      element.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: box.x + 5, clientY: box.y + 5 }));
    },
    set(selector, value) {
      const input = document.querySelector(selector);
      const proto = Object.getPrototypeOf(input);
      Object.getOwnPropertyDescriptor(proto, "value").set.call(input, String(value));
      input.dispatchEvent(new Event(input.tagName === "SELECT" ? "change" : "input", { bubbles: true }));
    },
  };`;

async function helpers() {
  await session.execute(PAGE_HELPERS);
}

async function menuOn(id) {
  await session.execute("window.__music.rightClick(window.__music.card(arguments[0]))", [id]);
  await session.waitUntil("return document.querySelector('[role=menu]') !== null", "the track menu");
}

const hasMusicBadge = (tile) =>
  session.execute("return !!document.querySelector('[data-scene-tile=' + arguments[0] + '] [aria-label=music]')", [tile]);

describe("music library and browser", () => {
  before(async () => {
    mkdirSync(dataFolder, { recursive: true });
    rmSync(trackFile, { force: true });
    writeFileSync(join(dataFolder, "settings.json"), JSON.stringify({ obsAutoConnect: false }));
    makeMusicRoot();
    await start();
  });

  after(() => finish(root));

  it("lists the root chosen in the settings dialog, its first folder selected, three tracks with tag titles", async () => {
    assert.equal(await session.execute("return document.querySelector('[data-bgm-player]').textContent.includes('Unset')"), true);
    await click("button[aria-label=settings]");
    await session.waitUntil("return document.getElementById('settings-bgm-browse') !== null", "the settings dialog");
    // The automation build's file dialog answers the folder named in testPick.
    await session.execute(`
      const post = window.postMessage.bind(window);
      window.postMessage = (message, origin) => {
        if (message?.cmd === "shell:dialog|open") message.args.testPick = arguments[0];
        post(message, origin);
      };`, [root]);
    await click("#settings-bgm-browse");
    await session.waitUntil("return document.querySelector('#settings-modal input[readonly]').value === arguments[0]", "the root", [root]);
    await click("#settings-save");
    await session.waitUntil("return document.getElementById('settings-message').textContent !== ''", "the save");
    await click("button[aria-label='close settings']");
    await session.waitUntil("return document.getElementById('settings-modal') === null", "the dialog closed");

    await session.waitUntil("return document.querySelectorAll('[data-folder]').length === 3", "the folders");
    const folders = await session.execute(
      "return [...document.querySelectorAll('[data-folder]')].map((e) => [e.dataset.folder, e.textContent, e.className.includes('emerald')])",
    );
    assert.deepEqual(folders, [
      ["misc", "📁misc", true],
      ["Standby BGM", "🌅Standby BGM", false],
      ["talk", "💬talk", false],
    ]);
    await session.waitUntil("return document.querySelectorAll('[data-track]').length === 3", "three tracks");
    assert.deepEqual(await cardTitles(), ["Tone A", "Tone B", "Tone D"]);
  });

  it("stores the folder order d, b, a after two drags", async () => {
    await helpers();
    await session.execute("window.__music.drag(window.__music.card('d.m4a'), window.__music.card('a.wav'))");
    await session.execute("window.__music.drag(window.__music.card('b.MP3'), window.__music.card('a.wav'))");
    assert.deepEqual(await cardTitles(), ["Tone D", "Tone B", "Tone A"]);
    const order = [path("d.m4a"), path("b.MP3"), path("a.wav")];
    await storedWhen((stored) => JSON.stringify(stored.folders?.misc) === JSON.stringify(order), "the stored folder order");
    assert.deepEqual(storedTracks().folders, { misc: [path("d.m4a"), path("b.MP3"), path("a.wav")] });
  });

  it("creates a playlist and adds tracks by menu and by drop", async () => {
    await click("button[aria-label='new playlist']");
    await session.waitUntil("return document.activeElement?.dataset.newPlaylist !== undefined", "the focused name field");
    const field = await session.command("POST", "/element", { using: "css selector", value: "[data-new-playlist]" });
    await session.command("POST", `/element/${Object.values(field)[0]}/value`, { text: "  Chill  \uE007" });
    await session.waitUntil("return document.querySelector('[data-playlist=Chill]') !== null", "the playlist");

    await menuOn("a.wav");
    await click("[data-add-to=Chill]");
    await session.execute("window.__music.drag(window.__music.card('d.m4a'), document.querySelector('[data-playlist=Chill]'))");
    await session.execute("window.__music.drag(window.__music.card('a.wav'), document.querySelector('[data-playlist=Chill]'))");
    await session.waitUntil("return document.querySelector('[data-playlist=Chill]').textContent === 'Chill2'", "two tracks in Chill");
    assert.equal(await session.execute("return document.querySelector('[role=menu]')"), null);
  });

  it("shows ASSIGN SCENE and CLEAR ASSIGNMENT on the scene tile's badge", async () => {
    assert.equal(await hasMusicBadge("PAUSE"), false);
    await menuOn("b.MP3");
    await click("[role=menu] [data-scene=pause]");
    await session.waitUntil("return !!document.querySelector('[data-scene-tile=PAUSE] [aria-label=music]')", "the PAUSE badge");
    assert.equal(await session.execute("return window.__music.card('b.MP3').querySelector('[data-scene-badge]').textContent"), "PAUSE");
    await menuOn("b.MP3");
    await click("[role=menu] button.text-rose-400");
    await session.waitUntil("return !document.querySelector('[data-scene-tile=PAUSE] [aria-label=music]')", "no PAUSE badge");
    await menuOn("d.m4a");
    await click("[role=menu] [data-scene=intro]");
    await session.waitUntil("return !!document.querySelector('[data-scene-tile=INTRO] [aria-label=music]')", "the INTRO badge");
  });

  it("saves title, memo, fades and gain from the track editor", async () => {
    await session.execute("window.__music.card('a.wav').querySelector('[aria-label=\"edit track\"]').click()");
    await session.waitUntil("return document.getElementById('track-editor') !== null", "the editor");
    await session.execute(`
      window.__music.set("[data-editor=title]", "My Tone");
      window.__music.set("[data-editor=note]", "明るい memo");
      window.__music.set("[data-editor=fadeIn]", 1.5);
      window.__music.set("[data-editor=fadeOut]", 3);
      window.__music.set("[data-editor=volumeAdjust]", -4);`);
    assert.ok(await session.execute("return document.getElementById('track-editor').textContent.includes('-4 dB')"));
    await click("[data-editor=save]");
    await session.waitUntil("return window.__music.card('a.wav').textContent.includes('明るい memo')", "the memo on the card");
    assert.deepEqual(await cardTitles(), ["Tone D", "Tone B", "My Tone"]);
  });

  it("paints the editor's scene choice in the page's dark look, the chosen scene readable", async () => {
    await session.execute("window.__music.card('b.MP3').querySelector('[aria-label=\"edit track\"]').click()");
    await session.waitUntil("return document.getElementById('track-editor') !== null", "the editor");
    await session.execute('window.__music.set("[data-editor=scene]", "outro")');
    await session.waitUntil("return document.querySelector('[data-editor=scene]').value === 'outro'", "OUTRO chosen");
    assert.ok((await computedContrast(session, "[data-editor=scene]")) >= 7, "light text on a dark field");
    // What the web view painted: a dark field with the light text of the scene's label.
    const painted = await paintedLuminance(session, "[data-editor=scene]", "track-editor-scene.png");
    assert.ok(painted.median < 80, `a dark field, not a median luminance of ${painted.median}`);
    assert.ok(painted.lightShare > 0.01 && painted.lightShare < 0.4, `light text on it, ${painted.lightShare} of the pixels`);
    await click("button[aria-label='close editor']");
    await session.waitUntil("return document.getElementById('track-editor') === null", "the editor closed");
  });

  it("starts a track on a double click, and gives the editor's gain to it live, undone on close", async () => {
    await session.execute(`
      window.__commands = [];
      const post = window.postMessage.bind(window);
      window.postMessage = (message, origin) => {
        if (message?.__tandrel === "call" && !String(message.cmd).startsWith("shell:")) window.__commands.push([message.cmd, message.args]);
        post(message, origin);
      };`);
    // The engine's own word: a level report of a moving position, or a failure.
    await session.executeAsync(`const done = arguments[0];
      window.__e2ePlayed = { pos: 0, errors: [] };
      Promise.all([
        window.__TANDREL__.event.listen("bgm-meter-update", (e) => (window.__e2ePlayed.pos = Math.max(window.__e2ePlayed.pos, e.payload.pos))),
        window.__TANDREL__.event.listen("bgm-play-error", (e) => window.__e2ePlayed.errors.push(e.payload.path)),
      ]).then(() => done());`);
    // WebKitWebDriver's pointer actions make no dblclick of two quick clicks.
    const playing = "return !!window.__music.card('a.wav').querySelector('[data-track-playing]')";
    await session.execute("window.__music.card('a.wav').dispatchEvent(new MouseEvent('dblclick', { bubbles: true }))");
    await session.waitUntil(playing, "the playing card");
    const played = await session.waitUntil(
      "const p = window.__e2ePlayed; return (p.pos > 0 || p.errors.length > 0) && p;",
      "the engine to play the track or report a failure",
    );
    assert.deepEqual(played.errors, [], "the engine failed to start the track");
    const play = await session.execute("return window.__commands.find(([cmd]) => cmd === 'play_bgm')");
    assert.deepEqual(play, ["play_bgm", { path: path("a.wav"), startSecs: 0, fadeInSecs: 1.5, volumeDb: -4, repeatOne: false }]);

    await session.execute("window.__music.card('a.wav').querySelector('[aria-label=\"edit track\"]').click()");
    await session.waitUntil("return document.getElementById('track-editor') !== null", "the editor");
    await session.execute('window.__music.set("[data-editor=volumeAdjust]", 6)');
    await click("button[aria-label='close editor']");
    const gains = "return window.__commands.filter(([cmd]) => cmd === 'update_song_volume_adjust').map(([, a]) => a.volumeDb)";
    await session.waitUntil(`${gains}.length >= 2`, "the gain and its undoing");
    assert.deepEqual(await session.execute(gains), [6, -4]);
    await session.execute("window.__TANDREL__.core.invoke('stop_bgm', {})");
  });

  it("keeps everything in track.json across a restart", async () => {
    const expected = {
      folders: { misc: [path("d.m4a"), path("b.MP3"), path("a.wav")] },
      playlists: { Chill: [path("a.wav"), path("d.m4a")] },
      sceneAssignments: { intro: { type: "song", id: "d.m4a", repeatMode: "all", isShuffle: false } },
    };
    await storedWhen((stored) => stored.songs?.["a.wav"]?.title, "the saved editor values");
    assert.deepEqual(storedTracks().songs["a.wav"], {
      title: "My Tone",
      artist: "",
      album: "",
      note: "明るい memo",
      fadeIn: 1.5,
      fadeOut: 3,
      volumeAdjust: -4,
      sceneAssign: "",
      path: path("a.wav"),
      tags: [],
      attributes: [],
      playlists: [],
    });
    assert.deepEqual(storedTracks(), { ...storedTracks(), ...expected });
    assert.equal(storedTracks().songs["b.MP3"].sceneAssign, "");

    await restart();
    await session.waitUntil("return document.querySelectorAll('[data-track]').length === 3", "three tracks");
    assert.deepEqual(await cardTitles(), ["Tone D", "Tone B", "My Tone"]);
    assert.equal(await hasMusicBadge("INTRO"), true);
    assert.equal(await session.execute("return document.querySelector('[data-playlist=Chill]').textContent"), "Chill2");
    assert.deepEqual(storedTracks(), { ...storedTracks(), ...expected });
  });
});

describe("track.json from elsewhere", () => {
  after(async () => {
    await session?.close().catch(() => {});
    rmSync(trackFile, { force: true });
    for (const name of readdirSync(dataFolder)) if (name.startsWith("track.json.corrupt")) rmSync(join(dataFolder, name));
  });

  it("migrates an older file on first start and writes it once", async () => {
    writeFileSync(
      trackFile,
      JSON.stringify({
        songs: { "a.mp3": { title: "Old", sceneAssign: "avant", path: "D:\\BGM\\AVANT\\a.mp3" } },
        playlists: { Old: ["D:/BGM/brb/b.mp3"] },
        sceneAssignments: { main: { type: "song", id: "a.mp3" }, brb: { type: "playlist", id: "Old" } },
      }),
    );
    await start();
    await session.waitUntil("return !!document.querySelector('[data-scene-tile=PAUSE] [aria-label=music]')", "the migrated PAUSE badge");
    const migrated = storedTracks();
    assert.deepEqual(migrated, {
      songs: { "a.mp3": { title: "Old", sceneAssign: "standby", path: "D:\\BGM\\standby\\a.mp3" } },
      playlists: { Old: ["D:/BGM/pause/b.mp3"] },
      sceneAssignments: { main_youtube: { type: "song", id: "a.mp3" }, pause: { type: "playlist", id: "Old" } },
      folders: {},
    });
    // A second start finds nothing to migrate and leaves the file as it is.
    const written = readFileSync(trackFile, "utf8");
    await restart();
    await session.waitUntil("return !!document.querySelector('[data-scene-tile=MAIN] [aria-label=music]')", "the MAIN badge");
    assert.equal(readFileSync(trackFile, "utf8"), written);
    await session.close();
    session = undefined;
  });

  it("keeps a corrupt file's bytes aside, starts empty, and saves later changes beside them", async () => {
    const corrupt = '{"playlists": {"Mine": ["/m/a.mp3"]}, oops';
    writeFileSync(trackFile, corrupt);
    await start();
    await session.waitUntil("return document.querySelector('button[aria-label=\"new playlist\"]') !== null", "the sidebar");
    await click("button[aria-label='new playlist']");
    const field = await session.command("POST", "/element", { using: "css selector", value: "[data-new-playlist]" });
    await session.command("POST", `/element/${Object.values(field)[0]}/value`, { text: "Fresh\uE007" });
    await session.waitUntil("return document.querySelector('[data-playlist=Fresh]') !== null", "the new playlist");
    assert.equal(await session.execute("return document.querySelector('[data-playlist=Mine]')"), null);
    await storedWhen((stored) => stored.playlists?.Fresh, "the saved playlist");
    assert.deepEqual(storedTracks().playlists, { Fresh: [] });
    const aside = readdirSync(dataFolder).filter((name) => name.startsWith("track.json.corrupt-"));
    assert.equal(aside.length, 1);
    assert.equal(readFileSync(join(dataFolder, aside[0]), "utf8"), corrupt);
  });
});

describe("bad input", () => {
  const oddRoot = join(E2E_SANDBOX, "home", "music-odd");
  const quoted = `it's "q" \\ 🎵.mp3`;
  const long = "l".repeat(200) + ".mp3";

  before(async () => {
    rmSync(oddRoot, { recursive: true, force: true });
    for (const folder of ["odd", "vanishing"]) mkdirSync(join(oddRoot, folder), { recursive: true });
    tone(join(oddRoot, "odd", quoted), {});
    tone(join(oddRoot, "odd", long), {});
    tone(join(oddRoot, "vanishing", "v.mp3"), { title: "Soon Gone" });
    writeFileSync(join(dataFolder, "settings.json"), JSON.stringify({ obsAutoConnect: false, bgmRootPath: oddRoot }));
    writeFileSync(
      trackFile,
      JSON.stringify({
        folders: [1, 2],
        playlists: { Lost: ["/nowhere/missing.mp3", 5], Bad: "x" },
        songs: { "x.mp3": [], [quoted]: { title: 7, note: "kept memo" } },
        sceneAssignments: { intro: "song", pause: { type: "playlist", id: "Lost" } },
        volumePresets: [],
      }),
    );
    await start();
    await helpers();
    // Counts the tag reads the page asks for.
    await session.execute(`
      window.__tagReads = 0;
      const post = window.postMessage.bind(window);
      window.postMessage = (message, origin) => {
        if (message?.cmd === "read_audio_metadata") window.__tagReads++;
        post(message, origin);
      };`);
  });

  after(() => finish(oddRoot));

  it("lists odd file names, and keeps what it can of a track.json of the wrong shapes", async () => {
    await session.waitUntil("return document.querySelectorAll('[data-track]').length === 2", "the odd folder's tracks");
    assert.deepEqual(await cardTitles(), [quoted.replace(/\.mp3$/, ""), long.replace(/\.mp3$/, "")]);
    assert.ok(await session.execute("return window.__music.card(arguments[0]).textContent.includes('kept memo')", [quoted]));
    assert.equal(await session.execute("return document.querySelector('[data-playlist=Lost]').textContent"), "Lost1");
    assert.equal(await session.execute("return document.querySelector('[data-playlist=Bad]')"), null);
    assert.equal(await hasMusicBadge("PAUSE"), true);
    assert.equal(await hasMusicBadge("INTRO"), false);
    assert.equal(await session.execute("return document.querySelector('[data-part-fault]')"), null);
  });

  it("lists a playlist's missing path by its name", async () => {
    await click("[data-playlist=Lost]");
    await session.waitUntil("return document.querySelector('[data-track=\"missing.mp3\"]') !== null", "the missing track");
    assert.deepEqual(await cardTitles(), ["missing"]);
  });

  it("reads each tag once per listing, and not again when a playlist changes", async () => {
    const reads = () => session.execute("return window.__tagReads");
    const before = await reads();
    await click("[data-folder=vanishing]");
    await session.waitUntil("return document.querySelector('[data-track=\"v.mp3\"]') !== null", "the vanishing folder");
    // The tag read answered and the card drawn with it: a second read would have gone out by then.
    await waitFor(async () => (await cardTitles()).includes("Soon Gone"), "the tag on the card");
    await session.nextFrame();
    assert.equal((await reads()) - before, 1);
    await menuOn("v.mp3");
    await click("[data-add-to=Lost]");
    await session.waitUntil("return document.querySelector('[data-playlist=Lost]').textContent === 'Lost2'", "the added track");
    await session.nextFrame();
    assert.equal((await reads()) - before, 1);
    // The file as given holds two entries for Lost as well (one not a path).
    const saved = ["/nowhere/missing.mp3", join(oddRoot, "vanishing", "v.mp3")];
    await storedWhen((stored) => JSON.stringify(stored.playlists?.Lost) === JSON.stringify(saved), "the saved playlist");
    assert.deepEqual(storedTracks().folders, {});
    assert.deepEqual(storedTracks().sceneAssignments, { pause: { type: "playlist", id: "Lost" } });
  });

  it("keeps the browser's controls inside a 360 x 640 window, long names cut with an ellipsis only", async () => {
    const resize = (width, height) =>
      session.executeAsync(
        `const [args, done] = arguments;
         window.__TANDREL__.core.invoke("shell:window|set_size", args).then(() => done(true), (e) => done(String(e)));`,
        [{ width, height }],
      );
    assert.equal(await resize(360, 640), true);
    try {
      await session.waitUntil("return window.innerWidth === 360", "the small window");
      await click("[data-folder=odd]");
      await session.waitUntil("return document.querySelectorAll('[data-track]').length === 2", "the odd folder");
      const faults = () =>
        session.execute(`
          const faults = [];
          const name = (el) => el.getAttribute("aria-label") || el.dataset.editor || el.textContent.trim().slice(0, 20);
          const scope = document.getElementById("track-editor") ?? document.querySelector("[data-bgm-player]");
          for (const el of scope.querySelectorAll("button, input, select, textarea")) {
            el.scrollIntoView({ block: "nearest", inline: "nearest" });
            const r = el.getBoundingClientRect();
            if (r.left < 0 || r.top < 0 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5) {
              faults.push(name(el) + " outside: " + [r.left, r.top, r.right, r.bottom].map(Math.round));
            }
            for (const part of [el, ...el.querySelectorAll("*")]) {
              const cut = part.scrollWidth > part.clientWidth + 1 && !["INPUT", "TEXTAREA", "SELECT"].includes(part.tagName);
              if (cut && getComputedStyle(part).textOverflow !== "ellipsis") faults.push(name(el) + " cut");
            }
          }
          return faults;`);
      assert.deepEqual(await faults(), []);
      await session.execute("window.__music.card(arguments[0]).querySelector('[aria-label=\"edit track\"]').click()", [long]);
      await session.waitUntil("return document.getElementById('track-editor') !== null", "the editor");
      assert.deepEqual(await faults(), []);
      await click("button[aria-label='close editor']");
    } finally {
      await resize(1080, 1920);
    }
  });

  it("shows an empty list for a folder that vanished while listed", async () => {
    await click("[data-folder=odd]");
    await session.waitUntil("return document.querySelectorAll('[data-track]').length === 2", "the odd folder");
    rmSync(join(oddRoot, "vanishing"), { recursive: true });
    await click("[data-folder=vanishing]");
    await session.waitUntil("return document.querySelector('[data-track-list]').textContent === 'No Audio Files Found'", "the empty list");
    await session.waitUntil("return document.querySelector('[data-folder=vanishing]') === null", "the folder gone from the sidebar");
  });
});
