import { renderToString } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { OBSProvider, useOBS, type ObsContextValue } from "./OBSProvider";
import { FakeObsClient } from "./testing";

function Probe({ seen }: { seen: ObsContextValue[] }) {
  seen.push(useOBS());
  return null;
}

describe("useOBS", () => {
  it("throws outside an OBSProvider", () => {
    expect(() => renderToString(<Probe seen={[]} />)).toThrow("useOBS must be used within an OBSProvider");
  });

  it("gives the initial state and operations that send nothing before the link is up", async () => {
    const seen: ObsContextValue[] = [];
    const client = new FakeObsClient();
    renderToString(
      <OBSProvider createClient={() => client}>
        <Probe seen={seen} />
      </OBSProvider>,
    );
    const obs = seen[0]!;
    expect(obs).toMatchObject({
      isConnected: false,
      currentScene: "",
      isStreaming: false,
      isRecording: false,
      previewImage: null,
      obsStats: { renderHealth: 100, encodeHealth: 100, networkHealth: 100, currentBitrate: 0, micActive: true },
      audioInputs: [],
    });
    await expect(obs.reconnect()).resolves.toBe(false);
    await expect(obs.getSceneList()).resolves.toEqual([]);
    await expect(obs.createInput("MAIN_YOUTUBE", "x", "y", {})).resolves.toBe(-1);
    expect(client.connects).toEqual([]);
    expect(client.calls).toEqual([]);
  });
});
