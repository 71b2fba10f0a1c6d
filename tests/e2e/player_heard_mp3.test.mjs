// A variable-bitrate MP3 without a frame-count header, heard: its length can
// only be had by walking its frames, and the app plays it to its real end
// before the next track of the list, recorded from a private PulseAudio sink.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { isTone } from "./audio/analysis.mjs";
import { startAppWithSound } from "./audio/app.mjs";
import { heard, lastChirpHeard, waitToHear } from "./audio/listen.mjs";
import { startRecording } from "./audio/recorder.mjs";
import { tone } from "./audio/tracks.mjs";
import { APP_MONITOR, startPulse } from "./obs/pulse.mjs";
import { click, waitFor, waitForPage } from "./obs/page.mjs";

const { TANDREL_APP, WEBDRIVER_URL, E2E_SANDBOX } = process.env;
const dataFolder = join(E2E_SANDBOX, "data", "com.pelmo.tandrel");
const root = join(E2E_SANDBOX, "home", "player-mp3");
const folder = join(root, "mp3");

// 24 s from 300 to 1500 Hz, 50 Hz per second of play; then a tone above it.
const CHIRP = { f0: 300, f1: 1500, secs: 24 };
const NEXT_TONE = 2000;

// Written to a pipe, sox cannot go back to put a frame-count header in front.
function vbrChirp(file) {
  const { f0, f1, secs } = CHIRP;
  const args = ["-V1", "-n", "-r", "44100", "-c", "2", "-t", "mp3", "-C", "-4.2", "-"];
  const synth = ["synth", String(secs), "sine", `${f0}:${f1}`, "vol", "0.5"];
  const mp3 = execFileSync("sox", [...args, ...synth], { maxBuffer: 64 * 1024 * 1024 });
  writeFileSync(file, mp3);
  const head = readFileSync(file).subarray(0, 4096).toString("latin1");
  assert.ok(!/Xing|Info|VBRI/.test(head), "the MP3 has a frame-count header");
}

const chirpWindow = (w) => w.rms > 0.005 && w.freq > CHIRP.f0 - 5 && w.freq < CHIRP.f1 + 5;

let pulse;
let recording;
let session;

describe("a variable-bitrate MP3 without a frame count, heard", () => {
  before(async () => {
    rmSync(root, { recursive: true, force: true });
    mkdirSync(folder, { recursive: true });
    vbrChirp(join(folder, "chirp.mp3"));
    tone(join(folder, "next.wav"), { freq: NEXT_TONE, secs: 30 });
    mkdirSync(dataFolder, { recursive: true });
    rmSync(join(dataFolder, "track.json"), { force: true });
    writeFileSync(join(dataFolder, "settings.json"), JSON.stringify({ obsAutoConnect: false, bgmRootPath: root }));
    pulse = await startPulse(join(E2E_SANDBOX, "pulse-mp3"));
    recording = startRecording({ server: pulse.server, device: APP_MONITOR });
    session = await startAppWithSound({
      dir: E2E_SANDBOX,
      app: TANDREL_APP,
      webdriver: WEBDRIVER_URL,
      pulseServer: pulse.server,
    });
    await waitForPage(session);
    await click(session, "[data-tab=player]");
  });

  after(async () => {
    await session?.close().catch(() => {});
    await recording?.stop();
    await pulse?.stop();
    writeFileSync(join(dataFolder, "settings.json"), JSON.stringify({ obsAutoConnect: false }));
    rmSync(root, { recursive: true, force: true });
  });

  it("shows its real duration and plays it to its end before the next track", async (t) => {
    await waitFor(
      () => session.execute("return document.querySelector('[data-track=\"chirp.mp3\"]') !== null"),
      "the MP3's card",
    );
    const startedAt = Date.now();
    // WebKitWebDriver's pointer actions make no dblclick of two quick clicks.
    await session.execute(
      "document.querySelector('[data-track=\"chirp.mp3\"]').dispatchEvent(new MouseEvent('dblclick', { bubbles: true }))",
    );
    const first = await waitToHear(recording, chirpWindow, startedAt, 15_000);
    assert.ok(first, "the chirp never sounded");
    await waitFor(
      async () =>
        (await session.execute("return document.querySelector('[data-transport-duration]').textContent")) === "00:24",
      "the duration 00:24",
    );
    const next = await waitToHear(recording, isTone(NEXT_TONE), startedAt, (CHIRP.secs + 20) * 1000);
    assert.ok(next, "the next track never sounded");
    const last = lastChirpHeard(heard(recording, first.t, next.t).filter(chirpWindow), CHIRP);
    t.diagnostic(
      `the chirp was last heard at ${last.position.toFixed(2)} s, ${Math.round(last.t - first.t)} ms after it began`,
    );
    assert.ok(last.position > CHIRP.secs - 1, `the chirp ended at ${last.position.toFixed(2)} s of ${CHIRP.secs}`);
    assert.ok(last.t - first.t > (CHIRP.secs - 1.5) * 1000, `the chirp sounded for ${Math.round(last.t - first.t)} ms`);
  });
});
