// OBS's meter events come 20 times a second; the page asks for them only
// while something on screen draws them: the mixer's strips on the MIXER tab,
// or the MIC bar while the microphone is live. Right after a connect, and
// after OBS reports an input added, it takes them until they have told it
// the audio inputs.
import { after, before, describe, it } from "node:test";
import { healthyAnswers, startFakeObs } from "./obs/fake_obs.mjs";
import { click, closeLinkedSession, linkView, sessionLinkedTo, statusCells, waitFor } from "./obs/page.mjs";

const WITH_METERS = 69631;
const WITHOUT_METERS = 4095;

describe("the app's subscription to OBS's meter events", () => {
  let peer;
  let session;
  let shown = false;
  let micMuted = false;

  before(async () => {
    peer = await startFakeObs({ answers: { ...healthyAnswers(), GetInputMute: () => ({ inputMuted: micMuted }) } });
    ({ session, shown } = await sessionLinkedTo(peer));
  });

  after(async () => {
    if (session) await closeLinkedSession(session);
    await peer?.stop();
  });

  const meters = () =>
    peer.sendEvent("InputVolumeMeters", { inputs: [{ inputName: "Mic/Aux", inputLevelsMul: [[0.2, 0.3, 0.3]] }] });

  it("follows the MIXER tab and the live microphone", async (t) => {
    if (!shown) return t.skip("the main window does not show the OBS link");
    await waitFor(async () => (await linkView(session)).synced, "SYNCED");
    await waitFor(() => peer.subscriptions === WITH_METERS, "the meters subscribed at connect");
    meters();

    // PLAYER shown, the MIC bar still draws the levels.
    await click(session, "[data-tab=player]");
    await waitFor(() => peer.requests.filter((r) => r === "GetInputMute").length >= 2, "two poll cycles");
    await waitFor(async () => {
      meters();
      return (await statusCells(session)).micBar !== "0%";
    }, "the MIC bar drawing the levels");
    await waitFor(() => peer.subscriptions === WITH_METERS, "the meters kept for the MIC bar");

    // Muted, the bar empties and nothing shown draws the levels.
    micMuted = true;
    await waitFor(async () => {
      const { mic, micBar } = await statusCells(session);
      return mic === "MUTE" && micBar === "0%";
    }, "MIC MUTE with an empty bar");
    await waitFor(() => peer.subscriptions === WITHOUT_METERS, "the meters left");

    // An input added: its levels are asked for until they came.
    peer.sendEvent("InputCreated", { inputName: "Game", inputUuid: "u", inputKind: "pulse_output_capture" });
    await waitFor(() => peer.subscriptions === WITH_METERS, "the meters asked for the new input");
    meters();
    await waitFor(() => peer.subscriptions === WITHOUT_METERS, "the meters left once the inputs are known");

    // The mixer's strips back on screen.
    await click(session, "[data-tab=mixer]");
    await waitFor(() => peer.subscriptions === WITH_METERS, "the meters back for the mixer");
    micMuted = false;
  });
});
