// A real OBS Studio streams to the harness's local RTMP server: the stream
// key OBS was given over obs-websocket is seen publishing until StopStream.
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { after, before, describe, it } from "node:test";
import { connectObs, startObs } from "./obs/index.mjs";
import { waitFor } from "./obs/page.mjs";
import { startRtmpServer } from "./rtmp/index.mjs";

describe("OBS streaming to the local RTMP server", () => {
  let rtmp;
  let obs;
  let client;

  before(async () => {
    rtmp = await startRtmpServer();
    obs = await startObs();
    client = await connectObs(obs.port, obs.password);
  });

  after(async () => {
    await client?.disconnect().catch(() => {});
    await obs?.stop();
    await rtmp?.stop();
  });

  it("publishes under the stream key set over obs-websocket until StopStream", async () => {
    const key = `e2e-${randomBytes(6).toString("hex")}`;
    await client.call("SetStreamServiceSettings", {
      streamServiceType: "rtmp_custom",
      streamServiceSettings: { server: rtmp.url, key },
    });
    await client.call("StartStream");
    await rtmp.waitForPublishing(key);
    assert.deepEqual([...rtmp.publishing], [key]);
    await waitFor(async () => (await client.call("GetStreamStatus")).outputActive, "OBS to report its stream active");

    await client.call("StopStream");
    await rtmp.waitForPublishDone(key);
    assert.deepEqual([...rtmp.publishing], []);
    assert.deepEqual(rtmp.events, [
      { call: "publish", key },
      { call: "publish_done", key },
    ]);
  });
});
