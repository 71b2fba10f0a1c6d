// OBS Studio as the real peer: its WebSocket protocol from Node, and the
// app's OBS link against it through the page.
import assert from "node:assert/strict";
import { readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { EventSubscription } from "./obs/client.mjs";
import { SCENES, connectObs, startObs } from "./obs/index.mjs";
import {
  click,
  keepScreenshot,
  linkView,
  loggedErrors,
  pointAtObs,
  recordConsoleErrors,
  recordWindowEvents,
  reloadPage,
  setObsPassword,
  showsLink,
  statusCells,
  waitFor,
  waitForPage,
  watchPort,
  windowEvents,
  writeSettings,
} from "./obs/page.mjs";
import { holdsFor } from "./wait.mjs";
import { WebDriverSession } from "./webdriver.mjs";

const { TANDREL_APP, WEBDRIVER_URL } = process.env;
// Longer than two periods of the link's 4 s reconnect loop.
const NO_RETRY_MS = 9_000;

function nextEvent(client, name, accept = () => true, timeoutMs = 15_000) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      client.off(name, listener);
      reject(new Error(`timed out after ${timeoutMs} ms waiting for ${name}`));
    }, timeoutMs);
    const listener = (data) => {
      if (!accept(data)) return;
      clearTimeout(timer);
      client.off(name, listener);
      resolve(data);
    };
    client.on(name, listener);
  });
}

describe("OBS Studio over its WebSocket", () => {
  let obs;
  before(async () => {
    obs = await startObs({ password: "e2e-Pass-1" });
  });
  after(() => obs?.stop());

  it("identifies a client with the right password and refuses a wrong or missing one", async () => {
    const client = await connectObs(obs.port, obs.password);
    const { obsWebSocketVersion, rpcVersion } = await client.call("GetVersion");
    assert.match(obsWebSocketVersion, /^5\./);
    assert.equal(rpcVersion, 1);
    await client.disconnect();
    for (const password of ["wrong", ""]) {
      await assert.rejects(
        connectObs(obs.port, password),
        (error) => error.code === 4009,
        `password ${JSON.stringify(password)}`,
      );
    }
  });

  it("has the six scenes, switches the program scene and announces the change", async () => {
    const client = await connectObs(obs.port, obs.password);
    const { scenes, currentProgramSceneName } = await client.call("GetSceneList");
    assert.deepEqual(scenes.map((s) => s.sceneName).sort(), [...SCENES].sort());
    assert.equal(currentProgramSceneName, "STANDBY");
    const changed = nextEvent(client, "CurrentProgramSceneChanged");
    await client.call("SetCurrentProgramScene", { sceneName: "INTRO" });
    assert.equal((await changed).sceneName, "INTRO");
    assert.equal((await client.call("GetCurrentProgramScene")).currentProgramSceneName, "INTRO");
    await assert.rejects(client.call("SetCurrentProgramScene", { sceneName: "NO_SUCH_SCENE" }), (e) => e.code === 600);
    await client.call("SetCurrentProgramScene", { sceneName: "STANDBY" });
    await client.disconnect();
  });

  it("answers what the link polls: a JPEG screenshot, stats, stream status and a live Mic/Aux", async () => {
    const client = await connectObs(obs.port, obs.password, EventSubscription.All | EventSubscription.InputVolumeMeters);
    const shot = await client.call("GetSourceScreenshot", {
      sourceName: "STANDBY",
      imageFormat: "jpeg",
      imageWidth: 640,
      imageHeight: 360,
      imageCompressionQuality: 50,
    });
    assert.match(shot.imageData, /^data:image\/jpeg;base64,\/9j\//);
    const stats = await client.call("GetStats");
    for (const key of ["renderTotalFrames", "renderSkippedFrames", "outputSkippedFrames"])
      assert.equal(typeof stats[key], "number", key);
    assert.equal((await client.call("GetStreamStatus")).outputActive, false);
    assert.equal((await client.call("GetInputMute", { inputName: "Mic/Aux" })).inputMuted, false);
    // The sine behind the microphone gives it real levels.
    const meters = await nextEvent(client, "InputVolumeMeters", ({ inputs }) =>
      inputs.some((i) => i.inputName === "Mic/Aux" && i.inputLevelsMul.length > 0),
    );
    const mic = meters.inputs.find((i) => i.inputName === "Mic/Aux");
    assert.ok(Math.max(...mic.inputLevelsMul.flat()) > 0.1);
    await client.disconnect();
  });

  it("closes clients with 1001 on a clean stop and 1006 on a crash, and answers again after a restart", async () => {
    for (const [end, code] of [
      [() => obs.restart(), 1001],
      [async () => (await obs.kill(), obs.restart()), 1006],
    ]) {
      const client = await connectObs(obs.port, obs.password);
      const closed = nextEvent(client, "ConnectionClosed");
      await end();
      assert.equal((await closed).code, code);
      const again = await connectObs(obs.port, obs.password);
      assert.equal((await again.call("GetCurrentProgramScene")).currentProgramSceneName, "STANDBY");
      await again.disconnect();
    }
  });
});

describe("the app's OBS link against OBS Studio", () => {
  let obs;
  let session;
  let shown = false;

  before(async () => {
    obs = await startObs({ password: "e2e-Link-2" });
    session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
    await waitForPage(session);
    // Settings first, then a reload: the link connects when the page starts.
    await pointAtObs(session, obs, "not-the-password");
    await reloadPage(session);
    shown = await showsLink(session);
  });

  after(async () => {
    if (session) {
      await writeSettings(session, {
        obsIp: undefined,
        obsPort: undefined,
        obsAutoConnect: undefined,
        lastStreamSession: undefined,
      }).catch(() => {});
      await setObsPassword(session, "").catch(() => {});
      await session.close().catch(() => {});
    }
    await obs?.stop();
  });

  it("fails with a wrong password, logging it, and connects with the right one", async (t) => {
    if (!shown) return t.skip("the main window does not show the OBS link");
    await recordConsoleErrors(session);
    await waitFor(async () => (await linkView(session)).connectButton === "CONNECT", "the CONNECT button");
    await click(session, "#obs-launch");
    await waitFor(async () => (await loggedErrors(session)).some((l) => l.startsWith("Failed to connect OBS:")), "the log line");
    assert.equal((await linkView(session)).synced, false);

    await setObsPassword(session, obs.password);
    await reloadPage(session);
    await waitFor(async () => (await linkView(session)).synced, "SYNCED");
  });

  it("shows OBS's current program scene and follows its changes", async (t) => {
    if (!shown) return t.skip("the main window does not show the OBS link");
    await waitFor(async () => (await linkView(session)).activeTiles.includes("STANDBY"), "the STANDBY tile lit");
    await recordWindowEvents(session, "scene-change");
    const client = await connectObs(obs.port, obs.password);
    await client.call("SetCurrentProgramScene", { sceneName: "INTRO" });
    await waitFor(async () => (await windowEvents(session, "scene-change")).includes("intro"), "scene-change intro");
    // The event goes out as the page learns of the change; the tile is lit when it renders next.
    await waitFor(async () => (await linkView(session)).activeTiles.join() === "INTRO", "only the INTRO tile lit");
    await keepScreenshot(session, "obs-link-connected.png");
    await client.call("SetCurrentProgramScene", { sceneName: "STANDBY" });
    await client.disconnect();
  });

  it("draws OBS's program picture on the preview canvas", async (t) => {
    if (!shown) return t.skip("the main window does not show the OBS link");
    // The standby frame is the window colour with grey text; OBS's scenes
    // carry colours of their own.
    const corner = () =>
      session.execute("return [...document.getElementById('obs-preview').getContext('2d').getImageData(40, 40, 1, 1).data]");
    await waitFor(async () => {
      const [r, g, b] = await corner();
      return !(r === 29 && g === 33 && b === 40);
    }, "OBS's picture on the canvas");
  });

  it("asks OBS for the scene of a clicked tile and lights it once OBS reports it", async (t) => {
    if (!shown) return t.skip("the main window does not show the OBS link");
    const client = await connectObs(obs.port, obs.password);
    const changed = nextEvent(client, "CurrentProgramSceneChanged", (d) => d.sceneName === "OUTRO");
    await click(session, "[data-scene-tile=OUTRO]");
    await changed;
    await waitFor(async () => (await linkView(session)).activeTiles.includes("OUTRO"), "the OUTRO tile lit");
    // A click on the lit tile goes back to the platform's main scene.
    const back = nextEvent(client, "CurrentProgramSceneChanged", (d) => d.sceneName.startsWith("MAIN_"));
    await click(session, "[data-scene-tile=OUTRO]");
    await back;
    await client.call("SetCurrentProgramScene", { sceneName: "STANDBY" });
    await client.disconnect();
  });

  it("toggles OBS's recording from the record button", async (t) => {
    if (!shown) return t.skip("the main window does not show the OBS link");
    const label = () => session.execute("return document.getElementById('btn-record-toggle').textContent");
    await click(session, "#btn-record-toggle");
    await waitFor(async () => (await label()) === "RECORDING", "RECORDING");
    // Its lamp blinks on the beat all lamps share, so lamps lit at other moments step in the same update.
    const onBeat = () =>
      session.execute(
        "return document.getElementById('indicator-record').getAnimations().some((a) => a.animationName === 'blink' && a.startTime === 0)",
      );
    await waitFor(onBeat, "the recording lamp blinking on the shared beat");
    const recorded = () => readdirSync(obs.recordDir).some((name) => statSync(join(obs.recordDir, name)).size > 0);
    await waitFor(recorded, "OBS writing the recording");
    await click(session, "#btn-record-toggle");
    await waitFor(async () => (await label()) === "RECORD START", "RECORD START");
    await waitFor(recorded, "a recording in the harness folder");
  });

  it("after OBS is killed during a stream, shows nothing live and retries on its own until OBS is back", async (t) => {
    if (!shown) return t.skip("the main window does not show the OBS link");
    // The page reads settings.json once, when it starts.
    await writeSettings(session, { lastStreamSession: true });
    await reloadPage(session);
    await waitFor(async () => (await linkView(session)).synced, "SYNCED");
    // Encoding health is live once it shows a figure: OK, or WARN while a busy
    // machine makes OBS skip frames.
    let seen;
    await waitFor(async () => {
      seen = { ...(await statusCells(session)), tiles: (await linkView(session)).activeTiles };
      return parseFloat(seen.micBar) > 0 && seen.encode !== "--" && seen.tiles.length === 1;
    }, "a live MIC level, a live encoding health and a lit tile").catch((error) => {
      throw new Error(`${error.message}; last seen ${JSON.stringify(seen)}`);
    });
    await obs.kill();
    await waitFor(async () => !(await linkView(session)).synced, "the link to show disconnected");
    // OBS's last level, health and scene are no longer live: drawn with, or just after, the link's state.
    await waitFor(async () => (await statusCells(session)).mic === "OFFLINE" && !(await linkView(session)).activeTiles.length, "nothing live");
    assert.deepEqual(await statusCells(session), {
      mic: "OFFLINE",
      micBar: "0%",
      network: "",
      encode: "--",
      render: "--",
      stream: "STREAM START",
      record: "RECORD START",
    });
    assert.deepEqual((await linkView(session)).activeTiles, []);
    await keepScreenshot(session, "obs-link-disconnected.png");
    const port = await watchPort(obs.port);
    try {
      await waitFor(() => port.attempts.length >= 2, "two reconnect attempts", 12_000);
    } finally {
      await port.close();
    }
    const gap = port.attempts[1] - port.attempts[0];
    assert.ok(gap > 2_000, `attempts ${gap} ms apart, expected the 4 s loop`);
    await obs.restart();
    await waitFor(async () => (await linkView(session)).synced, "SYNCED again without a click", 15_000);
    // The same program scene as before the loss lights its tile again.
    await waitFor(async () => (await linkView(session)).activeTiles.includes("STANDBY"), "the STANDBY tile lit again");
  });

  it("after a stream that ended normally, does not retry once OBS is gone", async (t) => {
    if (!shown) return t.skip("the main window does not show the OBS link");
    await writeSettings(session, { lastStreamSession: false });
    await reloadPage(session);
    await waitFor(async () => (await linkView(session)).synced, "SYNCED");
    await obs.kill();
    await waitFor(async () => !(await linkView(session)).synced, "the link to show disconnected");
    const port = await watchPort(obs.port);
    try {
      await holdsFor(() => port.attempts.length === 0, "no reconnect attempt", NO_RETRY_MS);
    } finally {
      await port.close();
    }
    assert.deepEqual(port.attempts, []);
    await obs.restart();
    assert.equal((await linkView(session)).synced, false);
    await click(session, "#obs-launch");
    await waitFor(async () => (await linkView(session)).synced, "SYNCED after CONNECT");
  });
});
