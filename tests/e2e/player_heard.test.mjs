// The scene-following player and its master section, heard: the app plays
// into a private PulseAudio sink whose monitor is recorded, and the recording
// tells which test track sounds, where in it, and how loud. OBS is real and
// switches scenes both from the app's tiles and from its own WebSocket.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { chirpPosition, isTone, medianRms, analyse } from "./audio/analysis.mjs";
import { startAppWithSound } from "./audio/app.mjs";
import { heard, lastChirpHeard, waitToHear } from "./audio/listen.mjs";
import { RATE, startRecording } from "./audio/recorder.mjs";
import { chirp, decode, tone } from "./audio/tracks.mjs";
import { EventSubscription } from "./obs/client.mjs";
import { connectObs, startObs } from "./obs/index.mjs";
import { APP_MONITOR } from "./obs/pulse.mjs";
import { obsRequestsSent, recordObsRequests } from "./obs/requests.mjs";
import { click, setObsPassword, reloadPage, waitFor, waitForPage } from "./obs/page.mjs";
import { DEADLINE_MS } from "./wait.mjs";
import { DELETE_BOX, STARTED_YOUTUBE, STOPPED_YOUTUBE, dialog, storeProfiles } from "./golive/flow.mjs";
import { startRtmpServer } from "./rtmp/index.mjs";

const { TANDREL_APP, WEBDRIVER_URL, E2E_SANDBOX } = process.env;
const dataFolder = join(E2E_SANDBOX, "data", "com.pelmo.tandrel");
const music = join(E2E_SANDBOX, "home", "player-e2e");
const at = (name) => join(music, name);

// MAIN's song: 120 s from 200 to 800 Hz, 5 Hz per second of play; the
// other songs are steady tones above that range.
const CHIRP = { f0: 200, f1: 800, secs: 120 };
const TONES = { pause: 1100, intro: 1300, next: 1500, outro: 1900 };
const INTRO_SECS = 4;
const OUTRO_SECS = 4;
// How long MAIN's song plays before the tile click, and how long the scene is
// away from MAIN before OBS goes back: the story these cases tell.
const MAIN_PLAYED_SECS = 10;
const AWAY_MS = 20_000;
// From the page's command to the engine until the change is heard: a few ms
// on an idle machine; this much on one loaded several times over its cores,
// where every process of the chain (page, app, PulseAudio, the recorder) waits
// for a core. The figures themselves are printed with each case.
const ENGINE_LATENCY_MS = 5000;
// A one-second fade heard on the recording's clock: an output that runs dry
// on a loaded machine stretches it, never shortens it below this.
// The page resumes MAIN from the position of the engine's last level report
// it had read when it stopped the song: on an idle machine a few tens of ms
// old, on one loaded several times over its cores up to a second or two.
const RESUME_TOLERANCE_S = 2;
const FADE_MIN_MS = 500;
const FADE_MAX_MS = 2500;

function makeTracks() {
  rmSync(music, { recursive: true, force: true });
  mkdirSync(music, { recursive: true });
  chirp(at("main.wav"), CHIRP);
  tone(at("pause.wav"), { freq: TONES.pause, secs: 120 });
  tone(at("intro.wav"), { freq: TONES.intro, secs: INTRO_SECS });
  tone(at("outro.wav"), { freq: TONES.outro, secs: OUTRO_SECS });
  tone(at("next.wav"), { freq: TONES.next, secs: 120 });
  // A file the engine does not decode; the tag reader still reads it.
  tone(at("tone.wav"), { freq: 1700, secs: 2 });
  execFileSync("ffmpeg", ["-loglevel", "error", "-y", "-i", at("tone.wav"), at("bad.m4a")]);
}

const record = (path, fields) => ({ title: "", artist: "", fadeIn: 0, fadeOut: 0, volumeAdjust: 0, path, ...fields });

function writeLibrary(obs) {
  mkdirSync(dataFolder, { recursive: true });
  const track = {
    folders: {},
    playlists: { Skips: [at("bad.m4a"), at("missing.wav"), at("next.wav")] },
    songs: {
      "main.wav": record(at("main.wav"), { title: "Main Chirp", fadeIn: 1, fadeOut: 1 }),
      "pause.wav": record(at("pause.wav"), { title: "Pause Tone" }),
      "intro.wav": record(at("intro.wav"), { title: "Intro Tone" }),
      "outro.wav": record(at("outro.wav"), { title: "Outro Tone" }),
      "next.wav": record(at("next.wav"), { title: "Next Tone" }),
    },
    volumePresets: { quiet: 0.2, normal: 0.4, loud: 0.6 },
    sceneAssignments: {
      main_youtube: { type: "song", id: "main.wav", repeatMode: "all", isShuffle: false },
      pause: { type: "song", id: "pause.wav" },
      intro: { type: "song", id: "intro.wav", repeatMode: "none" },
      outro: { type: "song", id: "outro.wav", repeatMode: "none" },
      standby: { type: "playlist", id: "Skips", repeatMode: "none" },
    },
  };
  writeFileSync(join(dataFolder, "track.json"), JSON.stringify(track));
  writeFileSync(
    join(dataFolder, "settings.json"),
    JSON.stringify({
      obsIp: "127.0.0.1",
      obsPort: String(obs.port),
      obsAutoConnect: true,
      introAutoSwitch: true,
      outroAutoStop: true,
      activePlatform: "youtube",
    }),
  );
}

let obs;
let client;
let session;
let recording;

const chirpWindow = (w) => w.rms > 0.005 && w.freq > CHIRP.f0 - 5 && w.freq < CHIRP.f1 + 5;
const statusTitle = () => session.execute("return document.getElementById('status-bgm-title')?.textContent ?? null");

// The player tab's controls.
const CONTROLS = {
  loud: "[data-master-preset=loud]",
  normal: "[data-master-preset=normal]",
  quiet: "[data-master-preset=quiet]",
  mute: "[data-master-mute]",
  fade: "[data-master-fade]",
  fadeOut: "[data-transport-action=fade-out]",
};
const press = (control) => click(session, CONTROLS[control]);

// Resolves with the clock time at which OBS announces `scene` as its program scene.
function obsSwitchedTo(scene, timeoutMs = DEADLINE_MS) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      client.off("CurrentProgramSceneChanged", listener);
      reject(new Error(`OBS did not switch to ${scene} within ${timeoutMs} ms`));
    }, timeoutMs);
    const listener = ({ sceneName }) => {
      if (sceneName !== scene) return;
      clearTimeout(timer);
      client.off("CurrentProgramSceneChanged", listener);
      resolve(Date.now());
    };
    client.on("CurrentProgramSceneChanged", listener);
  });
}

// The level a steady tone has settled at: two half-second stretches in a row
// within 2 % of each other and, when the page has just asked for a change,
// away from the level before it (the change may land late).
async function levelOf(freq, changedFrom) {
  const STRETCH_MS = 500;
  const level = async (fromMs) => {
    await recordedUntil(fromMs + STRETCH_MS);
    // The upper quartile: a window with a gap of a loaded output only reads lower.
    const levels = heard(recording, fromMs, fromMs + STRETCH_MS)
      .filter(isTone(freq, 8, 0.0005))
      .map((w) => w.rms)
      .sort((x, y) => x - y);
    return levels.length ? levels[Math.floor(levels.length * 0.75)] : 0;
  };
  let from = Date.now();
  let last = await level(from);
  return waitFor(async () => {
    from += STRETCH_MS;
    const next = await level(from);
    const moved = changedFrom === undefined || Math.abs(next / changedFrom - 1) > 0.1;
    const settled = last > 0 && Math.abs(next / last - 1) < 0.02 && moved;
    last = next;
    return settled && next;
  }, `a steady level of ${freq} Hz`);
}

const silent = (windows) => windows.every((w) => w.rms < 0.002);

// The OBS requests that change a stream.
const STREAM_REQUESTS = ["StartStream", "StopStream", "ToggleStream"];

const streamRequestsSent = async () =>
  (await obsRequestsSent(session)).map(({ type }) => type).filter((type) => STREAM_REQUESTS.includes(type));

// From now on the page keeps the clock time of each command it sends the audio engine.
const recordEngineCommands = () =>
  session.execute(`
    const sent = (window.__e2eEngineCommands = []);
    const post = window.postMessage.bind(window);
    window.postMessage = (message, origin) => {
      if (message?.__tandrel === "call" && /bgm|master|fade/.test(String(message.cmd)))
        sent.push([Date.now(), message.cmd, JSON.stringify(message.args ?? {})]);
      post(message, origin);
    };`);
// Those sent from `fromMs` on: [ms, command, JSON of its arguments].
const engineCommands = async (fromMs) =>
  (await session.execute("return window.__e2eEngineCommands")).filter(([t]) => t >= fromMs);
// The same from 2 s before `fromMs`, as text: "ms after fromMs command args".
const engineCommandsSince = async (fromMs) =>
  "the page sent the engine: " +
  (await engineCommands(fromMs - 2000)).map(([t, cmd, args]) => `${t - fromMs} ${cmd} ${args}`).join("; ");

// Until the recording holds what was heard up to the clock time `ms`.
const recordedUntil = (ms) =>
  waitFor(() => recording.timeOf(recording.recordedSecs() * RATE) >= ms, `the recording up to ${ms}`);

// The end of OUTRO's song while OBS is not streaming. A request of the OUTRO
// automation leaves the page in the very step that stops the player, before
// the status bar can show the song stopped; so once it does, the page's record
// holds every request the automation sent, and no further wait is needed.
async function outroEndsOffTheAir() {
  await waitFor(async () => (await statusTitle()) === "Outro Tone", "OUTRO's song playing");
  await waitFor(
    async () => (await statusTitle()) === "Outro Tone (STOPPED)",
    "OUTRO's song ended",
    (OUTRO_SECS + 15) * 1000,
  );
  assert.deepEqual(await streamRequestsSent(), [], "the page asked OBS to change its stream");
  assert.equal((await client.call("GetStreamStatus")).outputActive, false, "OBS is streaming");
}

describe("recorded-audio analysis", () => {
  it("reads a sox chirp's play position to a few milliseconds and a tone's level", () => {
    const file = join(E2E_SANDBOX, "check-chirp.wav");
    chirp(file, { f0: 300, f1: 1500, secs: 20 });
    const windows = analyse(decode(file, RATE), RATE, 0.05);
    const worst = Math.max(
      ...windows.map((w) =>
        Math.abs(chirpPosition(w.freq, { f0: 300, f1: 1500, secs: 20 }) - (w.start / RATE + 0.025)),
      ),
    );
    assert.ok(worst < 0.01, `position off by ${worst} s`);
    // sox's "vol 0.5" sine: RMS 0.5 / sqrt(2).
    assert.ok(Math.abs(medianRms(windows) - 0.3536) < 0.005, `rms ${medianRms(windows)}`);
    rmSync(file);
  });
});

describe("scene-following player, heard", () => {
  before(async () => {
    makeTracks();
    obs = await startObs({ password: "e2e-Sound-1", startScene: "MAIN_YOUTUBE" });
    client = await connectObs(obs.port, obs.password, EventSubscription.Scenes);
    writeLibrary(obs);
    recording = startRecording({ server: obs.pulseServer, device: APP_MONITOR });
    session = await startAppWithSound({
      dir: E2E_SANDBOX,
      app: TANDREL_APP,
      webdriver: WEBDRIVER_URL,
      pulseServer: obs.pulseServer,
    });
    await waitForPage(session);
    await setObsPassword(session, obs.password);
    await reloadPage(session);
    await waitFor(
      () => session.execute("return document.getElementById('obs-sync-state')?.textContent.trim() === 'SYNCED'"),
      "the page linked to OBS",
    );
    await click(session, "[data-tab=player]");
    await recordEngineCommands();
  });

  after(async () => {
    await session?.close().catch(() => {});
    await recording?.stop();
    await client?.disconnect().catch(() => {});
    await obs?.stop();
    writeFileSync(join(dataFolder, "settings.json"), JSON.stringify({ obsAutoConnect: false }));
    rmSync(join(dataFolder, "track.json"), { force: true });
    rmSync(music, { recursive: true, force: true });
  });

  // Where MAIN's chirp was last heard before `beforeMs`: {position, t}.
  function lastChirp(fromMs, beforeMs) {
    const last = lastChirpHeard(heard(recording, fromMs, beforeMs).filter(chirpWindow), CHIRP);
    assert.ok(last, "MAIN's chirp was not heard");
    return last;
  }

  let leftMain;

  it("starts MAIN's song when OBS reports MAIN, with the title in the status bar", async () => {
    const first = await waitToHear(recording, chirpWindow, Date.now() - 5000);
    assert.ok(first, `MAIN's chirp never sounded; the status bar shows ${await statusTitle()}`);
    await waitFor(async () => (await statusTitle()) === "Main Chirp", "the status title");
  });

  it("a tile click fades MAIN out over its fadeOut, then PAUSE's song sounds", async (t) => {
    await waitFor(() => {
      const w = heard(recording, Date.now() - 1000).filter(chirpWindow).at(-1);
      return w && chirpPosition(w.freq, CHIRP) >= MAIN_PLAYED_SECS;
    }, `MAIN's chirp ${MAIN_PLAYED_SECS} s in`, (MAIN_PLAYED_SECS + 30) * 1000);
    const switched = obsSwitchedTo("PAUSE");
    // Heard from the click on: on a loaded machine OBS's report may come after the fade began.
    const clickedAt = Date.now();
    await click(session, "[data-scene-tile=PAUSE]");
    const changedAt = await switched;
    const pause = await waitToHear(recording, isTone(TONES.pause), changedAt);
    assert.ok(pause, `PAUSE's tone never sounded; ${await engineCommandsSince(changedAt)}`);
    const before = medianRms(heard(recording, clickedAt - 2000, clickedAt).filter(chirpWindow));
    leftMain = lastChirp(clickedAt - 5000, clickedAt);
    // A one-second fade from where the page started it: the chirp grows
    // softer step by step, and PAUSE starts about when the fade has ended.
    const fade = heard(recording, clickedAt - 200, pause.t).filter(chirpWindow);
    const envelope = fade.map((w) => `${Math.round(w.t - changedAt)}:${w.rms.toFixed(3)}`).join(" ");
    // The fade is the chirp's last stretch below 90 %; a loaded machine's
    // output may dip for a window or two before it.
    const start = fade.find((w, i) => fade.slice(i).every((later) => later.rms < before * 0.9));
    assert.ok(start, `no fade heard (ms after the switch: rms) ${envelope}`);
    const halfway = fade.filter((w) => w.rms < before * 0.7 && w.rms > before * 0.3);
    assert.ok(halfway.length >= 3, `no gradual fade: ${envelope}`);
    const length = fade.at(-1).t - start.t;
    t.diagnostic(`a fade of ${Math.round(length)} ms, PAUSE ${Math.round(pause.t - fade.at(-1).t)} ms after it`);
    assert.ok(length > FADE_MIN_MS && length < FADE_MAX_MS, `a fade of ${Math.round(length)} ms: ${envelope}`);
    assert.ok(
      pause.t - fade.at(-1).t < ENGINE_LATENCY_MS,
      `PAUSE ${Math.round(pause.t - fade.at(-1).t)} ms after the fade: ${envelope}; ${await engineCommandsSince(changedAt)}`,
    );
  });

  it("coming back to MAIN from OBS after about 20 s resumes the chirp where it would be, with its fade-in", async (t) => {
    await new Promise((r) => setTimeout(r, Math.max(0, AWAY_MS - (Date.now() - leftMain.t))));
    const switched = obsSwitchedTo("MAIN_YOUTUBE");
    await client.call("SetCurrentProgramScene", { sceneName: "MAIN_YOUTUBE" });
    const changedAt = await switched;
    // Five windows in a row: the chirp itself, not a gap in PAUSE's tone.
    const back = await waitToHear(recording, chirpWindow, changedAt, DEADLINE_MS, 5);
    assert.ok(back, "MAIN's chirp did not come back");
    await recordedUntil(back.t + 2000);
    const after = heard(recording, back.t, back.t + 2000).filter(chirpWindow);
    assert.ok(after.length > 20, `the chirp heard ${after.length} times in 2 s; ${await engineCommandsSince(changedAt)}`);
    const offsets = after.map((w) => chirpPosition(w.freq, CHIRP) - (leftMain.position + (w.t - leftMain.t) / 1000));
    const offset = offsets.sort((a, b) => a - b)[Math.floor(offsets.length / 2)];
    // The page works out the position when it learns of a scene change and
    // asks the engine for it; the time it took to learn of the leaving moves
    // the position on, the engine's time to start sounding holds it back.
    // (Nothing else goes to the engine in the 2 s before the leaving; the
    // page may hear of MAIN before this process does.)
    const [leftAt] = (await engineCommands(leftMain.t - 2000))[0];
    const [playAt] = (await engineCommands(leftMain.t)).filter(([t]) => t <= back.t).at(-1);
    const learnedLate = Math.max(0, leftAt - leftMain.t) / 1000;
    const startedLate = Math.max(0, back.t - playAt) / 1000;
    t.diagnostic(
      `resumed ${offset.toFixed(3)} s from where the chirp would be; the page learned of the leaving ` +
        `${learnedLate.toFixed(3)} s after it was heard, and it sounded ${startedLate.toFixed(3)} s after the page asked`,
    );
    assert.ok(startedLate * 1000 < ENGINE_LATENCY_MS, `the chirp sounded ${startedLate.toFixed(3)} s after the page asked`);
    assert.ok(
      offset <= learnedLate + RESUME_TOLERANCE_S && offset >= -startedLate - RESUME_TOLERANCE_S,
      `resumed ${offset.toFixed(3)} s away from where it would be (left at ${leftMain.position.toFixed(3)} s, ` +
        `${Math.round(back.t - leftMain.t)} ms before); ${await engineCommandsSince(changedAt)}`,
    );
    const early = medianRms(after.filter((w) => w.t < back.t + 250));
    const full = medianRms(after.filter((w) => w.t > back.t + 1300));
    assert.ok(early < full * 0.6, `no fade-in: ${early} then ${full}`);
  });

  it("master presets scale the level by their ratio, MUTE silences, FADE goes silent in about 1 s and comes back", async (t) => {
    // A case that fails part way leaves the master as the later cases expect it: unmuted at NORMAL.
    t.after(async () => {
      if (await session.execute("return document.querySelector('[data-master]').dataset.masterMuted === 'true'"))
        await press("mute");
      await press("normal");
    });
    await client.call("SetCurrentProgramScene", { sceneName: "PAUSE" });
    assert.ok(await waitToHear(recording, isTone(TONES.pause), Date.now()), "PAUSE's tone");
    await press("normal");
    const normal = await levelOf(TONES.pause);
    await press("loud");
    const loud = await levelOf(TONES.pause, normal);
    await press("quiet");
    const quiet = await levelOf(TONES.pause, loud);
    assert.ok(Math.abs(loud / normal - 1.5) < 0.05, `L/N = ${loud / normal}`);
    assert.ok(Math.abs(quiet / normal - 0.5) < 0.05, `Q/N = ${quiet / normal}`);
    await press("normal");

    const mutedSince = Date.now();
    await press("mute");
    // The engine has 300 ms from the page's command to go silent.
    const [mutedAt] = await waitFor(
      async () => (await engineCommands(mutedSince)).find(([, cmd, args]) => cmd === "set_master_mute" && args.includes("true")),
      "the page to send MUTE",
    );
    // Silent within the engine's latency, and staying so.
    await recordedUntil(mutedAt + ENGINE_LATENCY_MS + 500);
    const afterMute = heard(recording, mutedAt, mutedAt + ENGINE_LATENCY_MS + 500);
    const silentFrom = afterMute.find((w, i) => silent(afterMute.slice(i)))?.t;
    assert.ok(
      silentFrom !== undefined && silentFrom - mutedAt < ENGINE_LATENCY_MS,
      `MUTE left sound; ${await engineCommandsSince(mutedSince)}`,
    );
    t.diagnostic(`silent ${Math.round(silentFrom - mutedAt)} ms after the page sent MUTE`);
    await press("mute");
    assert.ok(Math.abs((await levelOf(TONES.pause)) / normal - 1) < 0.05, "unmuted level");

    // Timed from the page's handling of the press, heard until 2 s after it.
    await session.execute(`window.__e2eFadePressed = null;
      document.addEventListener("click", (e) => {
        if (e.target.closest("[data-master-fade]")) window.__e2eFadePressed ??= Date.now();
      }, true);`);
    await press("fade");
    const fadeAt = await waitFor(() => session.execute("return window.__e2eFadePressed"), "the page to handle FADE");
    const heardUntil = fadeAt + ENGINE_LATENCY_MS + FADE_MAX_MS;
    await recordedUntil(heardUntil);
    const down = heard(recording, fadeAt, heardUntil);
    // Silent from here to the end of what was heard (gaps of a loaded output are silent too).
    const quietFrom = down.find((w, i) => down.slice(i).every((later) => later.rms < normal * 0.02))?.t;
    // Where the level last went below 90 % before the silence (a loaded
    // machine's output may dip for a window or two earlier on).
    const falling = down.filter((w) => w.t <= quietFrom);
    const fadeFrom = falling.find((w, i) => falling.slice(i).every((later) => later.rms < normal * 0.9))?.t;
    const envelope = down.map((w) => `${Math.round(w.t - fadeAt)}:${w.rms.toFixed(3)}`).join(" ");
    assert.ok(quietFrom, `FADE never went silent (ms after the press: rms) ${envelope}; ${await engineCommandsSince(fadeAt)}`);
    t.diagnostic(`FADE heard from ${Math.round(fadeFrom - fadeAt)} ms after the press, silent ${Math.round(quietFrom - fadeFrom)} ms later`);
    assert.ok(fadeFrom - fadeAt < ENGINE_LATENCY_MS, `FADE heard ${Math.round(fadeFrom - fadeAt)} ms after the press: ${envelope}`);
    assert.ok(
      quietFrom - fadeFrom > FADE_MIN_MS && quietFrom - fadeFrom < FADE_MAX_MS,
      `silent ${Math.round(quietFrom - fadeFrom)} ms after the fade began: ${envelope}`,
    );
    assert.ok(silent(down.filter((w) => w.t > quietFrom + 100)), "sound after the fade");
    await press("fade");
    // Back at the level before once its fade-in has run, however slowly a loaded machine plays it.
    await waitFor(async () => Math.abs((await levelOf(TONES.pause)) / normal - 1) < 0.05, "FADE back at the level before");
  });

  it("skips an .m4a and a missing file of a playlist to the next track", async () => {
    const switched = obsSwitchedTo("STANDBY");
    await client.call("SetCurrentProgramScene", { sceneName: "STANDBY" });
    const changedAt = await switched;
    assert.ok(
      await waitToHear(recording, isTone(TONES.next), changedAt),
      "the playlist's playable track never sounded",
    );
    await waitFor(async () => (await statusTitle()) === "Next Tone", "the status title of the next track");
  });

  it("the status bar follows (STOPPED) and NO BGM SELECTED", async (t) => {
    await press("fadeOut");
    await waitFor(async () => (await statusTitle()) === "Next Tone (STOPPED)", "(STOPPED)");
    // MAIN_TWITCH has no music: the player ends with no track.
    await client.call("SetCurrentProgramScene", { sceneName: "PAUSE" });
    assert.ok(await waitToHear(recording, isTone(TONES.pause), Date.now()), "PAUSE's tone");
    const leaving = Date.now();
    await client.call("SetCurrentProgramScene", { sceneName: "MAIN_TWITCH" });
    await waitFor(async () => (await statusTitle()) === "NO BGM SELECTED", "NO BGM SELECTED");
    // PAUSE's song has no fade-out: the page stops it at once and shows the
    // player empty 100 ms later, however long the engine's stop takes to be
    // heard. Silent within the engine's latency, and staying so.
    const [stoppedAt] = await waitFor(
      async () => (await engineCommands(leaving)).find(([, cmd]) => cmd === "stop_bgm"),
      "the page to stop PAUSE's song",
    );
    await recordedUntil(stoppedAt + ENGINE_LATENCY_MS + 500);
    const after = heard(recording, stoppedAt, stoppedAt + ENGINE_LATENCY_MS + 500);
    const silentFrom = after.find((w, i) => silent(after.slice(i)))?.t;
    const envelope = after
      .filter((w) => w.rms >= 0.002)
      .map((w) => `${Math.round(w.t - stoppedAt)}:${w.rms.toFixed(3)}@${Math.round(w.freq)}`)
      .join(" ");
    assert.ok(
      silentFrom !== undefined && silentFrom - stoppedAt < ENGINE_LATENCY_MS,
      `sound after the scene without music (ms after the stop: rms@Hz) ${envelope}; ${await engineCommandsSince(leaving)}`,
    );
    t.diagnostic(`silent ${Math.round(silentFrom - stoppedAt)} ms after the page sent the stop: ${envelope}`);
  });

  it("INTRO with introAutoSwitch: when its song ends, OBS is switched to the platform's main scene", async () => {
    const switched = obsSwitchedTo("INTRO");
    await client.call("SetCurrentProgramScene", { sceneName: "INTRO" });
    const changedAt = await switched;
    assert.ok(await waitToHear(recording, isTone(TONES.intro), changedAt), "INTRO's tone");
    const backToMain = await obsSwitchedTo("MAIN_YOUTUBE", (INTRO_SECS + 10) * 1000);
    assert.ok(backToMain - changedAt > (INTRO_SECS - 1) * 1000, `switched after ${backToMain - changedAt} ms`);
  });

  it("OUTRO with outroAutoStop: when its song ends, the stream to the RTMP server stops and the stopped dialog opens", async () => {
    const rtmp = await startRtmpServer();
    try {
      const profile = {
        id: "e2e-outro",
        title: "E2E OUTRO",
        thumbnailUrl: "",
        scheduledStartTime: "",
        streamUrl: "https://www.youtube.com/watch?v=outrovideo",
        streamKey: "e2e-key-outro",
        rtmpServer: rtmp.url,
        isFixedKey: false,
        channelUrl: "",
      };
      await storeProfiles(session, [profile]);
      await reloadPage(session);
      await waitFor(
        () => session.execute("return document.getElementById('obs-sync-state')?.textContent.trim() === 'SYNCED'"),
        "the page linked to OBS again",
      );
      await click(session, "[data-tab=mixer]");
      await click(session, `#golive-profile-select option[value="${profile.id}"]`);
      await click(session, "#golive-sync");
      await waitFor(
        async () => (await session.execute("return document.getElementById('golive-sync')?.textContent.trim()")) === "SYNC COMPLETED",
        "SYNC COMPLETED",
      );
      await click(session, "#golive-stream-start");
      await waitFor(() => dialog(session, "golive-started-dialog"), "the STREAMING STARTED dialog");
      assert.deepEqual((await dialog(session, "golive-started-dialog")).lines, STARTED_YOUTUBE);
      await rtmp.waitForPublishing(profile.streamKey);
      await click(session, "#golive-started-dialog-ok");

      const switched = obsSwitchedTo("OUTRO");
      await client.call("SetCurrentProgramScene", { sceneName: "OUTRO" });
      const changedAt = await switched;
      assert.ok(await waitToHear(recording, isTone(TONES.outro), changedAt), "OUTRO's tone");
      await rtmp.waitForPublishDone(profile.streamKey, (OUTRO_SECS + 15) * 1000);
      assert.ok(Date.now() - changedAt > (OUTRO_SECS - 1) * 1000, "the stream ended before OUTRO's song");
      await waitFor(async () => !(await client.call("GetStreamStatus")).outputActive, "OBS to report its stream stopped");
      await waitFor(() => dialog(session, "golive-stopped-dialog"), "the STREAMING STOPPED dialog");
      assert.deepEqual(await dialog(session, "golive-stopped-dialog"), {
        lines: STOPPED_YOUTUBE,
        box: { label: DELETE_BOX, checked: true },
      });
    } finally {
      await rtmp.stop();
    }
  });

  it("OUTRO's song ending with outroAutoStop while not streaming does not start a stream", async () => {
    assert.equal((await client.call("GetStreamStatus")).outputActive, false, "OBS streams before the case");
    await client.call("SetCurrentProgramScene", { sceneName: "PAUSE" });
    assert.ok(await waitToHear(recording, isTone(TONES.pause), Date.now()), "PAUSE's tone");
    await recordObsRequests(session);
    const switched = obsSwitchedTo("OUTRO");
    await client.call("SetCurrentProgramScene", { sceneName: "OUTRO" });
    assert.ok(await waitToHear(recording, isTone(TONES.outro), await switched), "OUTRO's tone");
    await outroEndsOffTheAir();
  });

  it("a page started while OBS sits on OUTRO plays OUTRO's song out and does not start a stream", async () => {
    await client.call("SetCurrentProgramScene", { sceneName: "OUTRO" });
    assert.equal((await client.call("GetStreamStatus")).outputActive, false, "OBS streams before the case");
    await reloadPage(session);
    await recordObsRequests(session);
    await outroEndsOffTheAir();
  });
});
