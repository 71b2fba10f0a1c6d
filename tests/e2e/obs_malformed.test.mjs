// The app's OBS link against a peer that answers what no OBS would: the
// window keeps its tiles and buttons, and a fault in one part of the window
// shows a fallback for that part only.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { healthyAnswers, startFakeObs } from "./obs/fake_obs.mjs";
import {
  closeLinkedSession,
  linkView,
  loggedErrors,
  recordConsoleErrors,
  sessionLinkedTo,
  waitFor,
} from "./obs/page.mjs";

// The controls that must survive any one fault.
function controls(session) {
  return session.execute(`return {
    tiles: [...document.querySelectorAll("[data-scene-tile]")].map((e) => e.dataset.sceneTile),
    buttons: ["btn-stream-toggle", "btn-record-toggle"].filter((id) => document.getElementById(id)),
    faults: [...document.querySelectorAll("[data-part-fault]")].map((e) => e.dataset.partFault),
  }`);
}

const ALL_TILES = ["MAIN", "STANDBY", "INTRO", "PAUSE", "OUTRO"];
const BOTH_BUTTONS = ["btn-stream-toggle", "btn-record-toggle"];

describe("the app's OBS link against a peer with malformed answers", () => {
  let peer;
  let session;
  let shown = false;

  before(async () => {
    peer = await startFakeObs({
      answers: { ...healthyAnswers(), GetCurrentProgramScene: () => ({ currentProgramSceneName: { name: "STANDBY" } }) },
    });
    ({ session, shown } = await sessionLinkedTo(peer));
  });

  after(async () => {
    if (session) await closeLinkedSession(session);
    await peer?.stop();
  });

  it("connects and keeps every tile and button when the program scene is an object", async (t) => {
    if (!shown) return t.skip("the main window does not show the OBS link");
    await waitFor(async () => (await linkView(session)).synced, "SYNCED");
    await waitFor(() => peer.requests.filter((r) => r === "GetStats").length >= 2, "two poll cycles");
    assert.deepEqual(await controls(session), { tiles: ALL_TILES, buttons: BOTH_BUTTONS, faults: [] });
    assert.deepEqual((await linkView(session)).activeTiles, []);

    // The same shape in an event is dropped and logged.
    await recordConsoleErrors(session);
    peer.sendEvent("CurrentProgramSceneChanged", { sceneName: { name: "INTRO" } });
    await waitFor(async () => (await loggedErrors(session)).some((l) => l.startsWith("Failed to read OBS message:")), "the log line");
    assert.deepEqual(await controls(session), { tiles: ALL_TILES, buttons: BOTH_BUTTONS, faults: [] });
  });

  it("a part that fails to draw shows its fallback; the rest of the window stays", async (t) => {
    if (!shown) return t.skip("the main window does not show the OBS link");
    await waitFor(async () => (await linkView(session)).synced, "SYNCED");
    await recordConsoleErrors(session);
    // The preview draws its standby text once OBS is gone; make that fail.
    await session.execute(`
      window.__e2eFillText = CanvasRenderingContext2D.prototype.fillText;
      CanvasRenderingContext2D.prototype.fillText = () => { throw new Error("e2e: canvas out of order"); };`);
    try {
      peer.dropClients();
      await waitFor(async () => (await controls(session)).faults.includes("PREVIEW"), "the preview's fallback");
      assert.deepEqual(await controls(session), { tiles: ALL_TILES, buttons: BOTH_BUTTONS, faults: ["PREVIEW"] });
      assert.equal((await linkView(session)).connectButton, "CONNECT");
      assert.ok((await loggedErrors(session)).some((l) => l.startsWith("Failed to render PREVIEW:")));
    } finally {
      await session.execute("CanvasRenderingContext2D.prototype.fillText = window.__e2eFillText;");
    }
  });
});
