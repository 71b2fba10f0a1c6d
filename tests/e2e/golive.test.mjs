// The go-live flow of the MIXER tab against real peers: OBS Studio takes the
// profile's server and key and publishes to a local RTMP server, which tells
// which stream keys arrived; the platform's HTTPS stand-in answers the live
// video detection of fixed-key profiles.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startPlatformServer } from "./net/https.mjs";
import { connectObs, startObs } from "./obs/index.mjs";
import {
  click,
  keepScreenshot,
  linkView,
  ok,
  pointAtObs,
  recordWindowEvents,
  reloadPage,
  setObsPassword,
  waitFor,
  waitForPage,
  windowEvents,
  writeSettings,
} from "./obs/page.mjs";
import {
  DELETE_BOX,
  PROFILES,
  STARTED_YOUTUBE,
  STOPPED_YOUTUBE,
  dialog,
  dialogOverMixer,
  noticesShown,
  storeProfiles,
} from "./golive/flow.mjs";
import { startRtmpServer } from "./rtmp/index.mjs";
import { WebDriverSession } from "./webdriver.mjs";

const { TANDREL_APP, WEBDRIVER_URL } = process.env;

const FIXED_KEY_NOTE = "※配信開始から約10秒後にライブ動画IDの自動検出を行い、チャットへ接続します。";
const CHAT_CONNECTED = "CHAT AUTOMATICALLY CONNECTED";
const DETECTION_FAILED = "DETECTION FAILED: 公開設定をご確認ください";
const VIEWER_URL_UPDATED = "VIEWER URL UPDATED";
const PRESET_CLEARED = "PRESET CLEARED (PAUSE)";
const NOTICES = [CHAT_CONNECTED, DETECTION_FAILED, VIEWER_URL_UPDATED, PRESET_CLEARED];
const STARTED_TWITCH = [
  "OBSからTwitchへのデータ送信を開始しました。",
  "※Twitchへの送信が開始されました（OBSの送信開始によりライブ配信が即時反映されます）。",
];
const STOPPED_TWITCH = ["OBSからの配信データ送信は停止しました。", "※Twitchへの送信が停止しました（ライブ配信が即時終了しました）。"];

const LIVE_VIDEO_ID = "e2eLive0001";
// A channel whose live page sends to the watch page from the third visit on,
// as the platform does once a broadcast has come up, and one never live.
const LATER_LIVE = "/@e2e-later";
const NEVER_LIVE = "/@e2e-never";
const LATER_LIVE_OFFLINE_VISITS = 2;
const OFFLINE_PAGE = '<!doctype html><title>Stand-in channel</title><link rel="canonical" href="https://www.youtube.com/@e2e">';

function platformPage(visits) {
  return (req, res) => {
    const visit = (visits[req.url] = (visits[req.url] ?? 0) + 1);
    if (req.url === `${LATER_LIVE}/live` && visit > LATER_LIVE_OFFLINE_VISITS) {
      res.writeHead(303, { location: `/watch?v=${LIVE_VIDEO_ID}` });
      return res.end();
    }
    res.writeHead(200, { "content-type": "text/html; charset=utf-8" });
    res.end(req.url.startsWith("/watch?") ? "<!doctype html><title>Stand-in watch page</title>" : OFFLINE_PAGE);
  };
}

async function storedProfiles(session) {
  await ok(session, "shell:store|load", { path: PROFILES });
  return (await ok(session, "shell:store|get", { path: PROFILES, key: "profiles" })) ?? [];
}

function text(session, css) {
  return session.execute("return document.querySelector(arguments[0])?.textContent.trim() ?? null", [css]);
}

describe("the go-live flow against OBS Studio and an RTMP server", () => {
  let obs;
  let rtmp;
  let session;
  let client;
  let normal;
  let fixed;
  let neverLive;
  let platform;
  const visits = {};

  before(async () => {
    rtmp = await startRtmpServer();
    platform = await startPlatformServer(platformPage(visits));
    obs = await startObs();
    client = await connectObs(obs.port, obs.password);
    normal = {
      id: "e2e-normal",
      title: "E2E 通常枠",
      thumbnailUrl: "",
      scheduledStartTime: "2026-01-01T20:00:00+09:00",
      streamUrl: "https://www.youtube.com/watch?v=normalvideo",
      streamKey: "e2e-key-normal",
      rtmpServer: rtmp.url,
      isFixedKey: false,
      channelUrl: "",
    };
    fixed = {
      ...normal,
      id: "e2e-fixed",
      title: "E2E 固定キー",
      scheduledStartTime: "",
      streamUrl: "",
      streamKey: "e2e-key-fixed",
      isFixedKey: true,
      channelUrl: `${platform.origin}${LATER_LIVE}`,
    };
    neverLive = { ...fixed, id: "e2e-never", title: "E2E 未公開", streamKey: "e2e-key-never", channelUrl: `${platform.origin}${NEVER_LIVE}` };
    session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
    await waitForPage(session);
    await pointAtObs(session, obs);
    await writeSettings(session, { activePlatform: "youtube" });
    await storeProfiles(session, [normal, fixed, neverLive]);
    await reloadPage(session);
    await waitFor(async () => (await linkView(session)).synced, "SYNCED");
    await recordWindowEvents(session, "stream-cleanup");
  });

  after(async () => {
    if (session) {
      await storeProfiles(session, []).catch(() => {});
      await writeSettings(session, { obsIp: undefined, obsPort: undefined, activePlatform: undefined }).catch(() => {});
      await setObsPassword(session, "").catch(() => {});
      await session.close().catch(() => {});
    }
    await client?.disconnect().catch(() => {});
    await obs?.stop();
    await rtmp?.stop();
    await platform?.close();
  });

  async function choose(profileId) {
    // The page may show SYNCED before it has read the stored profiles.
    const option = `#golive-profile-select option[value="${profileId}"]`;
    await waitFor(
      () => session.execute(`return document.querySelector(${JSON.stringify(option)}) !== null`),
      `${profileId} in the profile list`,
    );
    await click(session, option);
    await waitFor(async () => (await text(session, "#golive-viewer-url")) !== null, "the profile view");
  }

  async function sync(server, key) {
    // A click on the button while it is still held off (the link or the profile not ready) does nothing.
    await waitFor(
      () => session.execute("return document.querySelector('#golive-sync')?.disabled === false"),
      "the sync button enabled",
    );
    await click(session, "#golive-sync");
    const ended = () => session.execute("return document.querySelector('#golive-sync')?.dataset.syncState");
    await waitFor(async () => ["success", "error"].includes(await ended()), "the sync's end");
    assert.equal(await text(session, "#golive-sync"), "SYNC COMPLETED");
    const { streamServiceType, streamServiceSettings } = await client.call("GetStreamServiceSettings");
    assert.equal(streamServiceType, "rtmp_custom");
    assert.equal(streamServiceSettings.server, server);
    assert.equal(streamServiceSettings.key, key);
  }

  async function startStream(key) {
    await click(session, "#golive-stream-start");
    await waitFor(() => dialog(session, "golive-started-dialog"), "the STREAMING STARTED dialog");
    await rtmp.waitForPublishing(key);
    await waitFor(async () => (await text(session, "#golive-stream-status"))?.includes("ON"), "OBS Streaming: ON");
  }

  // Confirms the stopped dialog; one stream-cleanup follows.
  async function confirmStopped() {
    const cleanups = (await windowEvents(session, "stream-cleanup")).length;
    await click(session, "#golive-stopped-dialog-ok");
    await waitFor(async () => (await windowEvents(session, "stream-cleanup")).length === cleanups + 1, "stream-cleanup");
    assert.equal(await dialog(session, "golive-stopped-dialog"), null);
  }

  // The dialog lies over the whole mixer area, strips included, on a dimmed and blurred backdrop.
  async function assertCoversMixer(id) {
    const over = await dialogOverMixer(session, id);
    assert.deepEqual(over.dialog, over.mixer, `${id} covers the mixer area`);
    assert.equal(over.micClickLandsOnDialog, true, "a click at the MIC strip lands on the dialog");
    assert.match(over.backdropFilter, /blur\(/);
    const alpha = Number(/[\/,]\s*([\d.]+)\)$/.exec(over.background)?.[1] ?? 1);
    assert.ok(alpha > 0 && alpha < 1, `a dimming backdrop, not ${over.background}`);
  }

  async function stopStream(key) {
    await click(session, "#golive-stream-stop");
    await waitFor(() => dialog(session, "golive-stopped-dialog"), "the STREAMING STOPPED dialog");
    // A key may publish more than once here: its end is told by the set of keys publishing now.
    await waitFor(() => !rtmp.publishing.has(key), `the end of ${key} at the RTMP server`);
    // OBS may report its output stopped a moment after the server saw the end.
    await waitFor(async () => !(await client.call("GetStreamStatus")).outputActive, "OBS to report its stream stopped");
  }

  it("sends a normal profile's server and key to OBS, publishes under that key, and deletes the used profile when confirmed", async () => {
    await choose(normal.id);
    await sync(normal.rtmpServer, normal.streamKey);

    await startStream(normal.streamKey);
    assert.deepEqual((await dialog(session, "golive-started-dialog")).lines, STARTED_YOUTUBE);
    await assertCoversMixer("golive-started-dialog");
    await keepScreenshot(session, "golive-started-dialog.png");
    await click(session, "#golive-started-dialog-ok");
    assert.equal(await dialog(session, "golive-started-dialog"), null);

    await stopStream(normal.streamKey);
    assert.deepEqual(await dialog(session, "golive-stopped-dialog"), {
      lines: STOPPED_YOUTUBE,
      box: { label: DELETE_BOX, checked: true },
    });
    await assertCoversMixer("golive-stopped-dialog");
    await keepScreenshot(session, "golive-stopped-dialog.png");
    await confirmStopped();
    await waitFor(async () => !(await storedProfiles(session)).some((p) => p.id === normal.id), "the used profile deleted");
    assert.deepEqual(
      (await storedProfiles(session)).map((p) => [p.id, p.streamUrl]),
      [
        [fixed.id, ""],
        [neverLive.id, ""],
      ],
    );
  });

  it("finds a fixed-key broadcast's video on a later try, writes its watch address, and clears it when the end is confirmed", async () => {
    await choose(fixed.id);
    assert.equal(await text(session, "#golive-viewer-url"), `${fixed.channelUrl} (AUTO DETECT)`);
    await sync(fixed.rtmpServer, fixed.streamKey);
    await startStream(fixed.streamKey);
    assert.deepEqual((await dialog(session, "golive-started-dialog")).lines, [...STARTED_YOUTUBE, FIXED_KEY_NOTE]);
    await click(session, "#golive-started-dialog-ok");

    const watch = `${platform.origin}/watch?v=${LIVE_VIDEO_ID}`;
    await waitFor(async () => (await text(session, "#golive-notice")) === CHAT_CONNECTED, CHAT_CONNECTED, 30_000);
    assert.equal(await text(session, "#golive-viewer-url"), watch);
    await keepScreenshot(session, "golive-chat-connected.png");
    assert.equal((await storedProfiles(session)).find((p) => p.id === fixed.id).streamUrl, watch);
    assert.equal(visits[`${LATER_LIVE}/live`], LATER_LIVE_OFFLINE_VISITS + 1);

    await stopStream(fixed.streamKey);
    assert.deepEqual(await dialog(session, "golive-stopped-dialog"), { lines: STOPPED_YOUTUBE, box: null });
    await confirmStopped();
    await waitFor(
      async () => (await storedProfiles(session)).find((p) => p.id === fixed.id)?.streamUrl === "",
      "the viewer address cleared",
    );
    assert.deepEqual(
      (await storedProfiles(session)).map((p) => p.id),
      [fixed.id, neverLive.id],
    );
  });

  it("gives up on a channel that never goes live after ten tries, with the failure notice", async () => {
    await choose(neverLive.id);
    await sync(neverLive.rtmpServer, neverLive.streamKey);
    await startStream(neverLive.streamKey);
    await click(session, "#golive-started-dialog-ok");
    await waitFor(async () => (await text(session, "#golive-notice")) === DETECTION_FAILED, DETECTION_FAILED, 60_000);
    assert.equal(visits[`${NEVER_LIVE}/live`], 10);
    assert.equal((await storedProfiles(session)).find((p) => p.id === neverLive.id).streamUrl, "");
    await stopStream(neverLive.streamKey);
    await confirmStopped();
  });

  it("shows Twitch's texts on Twitch and changes no profile", async () => {
    await click(session, 'button[title="Twitch"]');
    await waitFor(async () => (await text(session, "#golive-sync")) === "TWITCH連携確認", "the Twitch synchronization");
    await startStream(neverLive.streamKey);
    assert.deepEqual((await dialog(session, "golive-started-dialog")).lines, STARTED_TWITCH);
    await click(session, "#golive-started-dialog-ok");
    await stopStream(neverLive.streamKey);
    assert.deepEqual(await dialog(session, "golive-stopped-dialog"), { lines: STOPPED_TWITCH, box: null });
    const before = await storedProfiles(session);
    await confirmStopped();
    assert.deepEqual(await storedProfiles(session), before);
    await click(session, 'button[title="YouTube"]');
  });

  it("shows one notice at a time at the top centre of the mixer area, a new one replacing the one shown", async () => {
    const option = `#golive-profile-select option[value="${neverLive.id}"]`;
    await waitFor(() => session.execute("return !!document.querySelector(arguments[0])", [option]), "the YouTube profile view");
    await choose(neverLive.id);
    await click(session, "#golive-viewer-url-edit");
    await click(session, "#golive-viewer-url-save");
    await waitFor(async () => (await noticesShown(session, NOTICES)).some((n) => n.text === VIEWER_URL_UPDATED), VIEWER_URL_UPDATED);
    await session.execute('window.dispatchEvent(new CustomEvent("request-clear-mixer-preset", { detail: "pause" }))');
    const shown = await waitFor(async () => {
      const notices = await noticesShown(session, NOTICES);
      return notices.some((n) => n.text === PRESET_CLEARED) && notices;
    }, PRESET_CLEARED);
    await keepScreenshot(session, "golive-one-notice.png");
    assert.deepEqual(
      shown.map((n) => n.text),
      [PRESET_CLEARED],
    );
    assert.ok(Math.abs(shown[0].fromCentre) <= 1, `the notice ${shown[0].fromCentre} px off the mixer's centre`);
    assert.ok(shown[0].fromTop >= 0 && shown[0].fromTop <= 24, `the notice ${shown[0].fromTop} px below the mixer's top`);
  });
});
