import { renderToString } from "react-dom/server";
import { describe, expect, it } from "vitest";
import {
  heldView,
  OBSProvider,
  useOBS,
  useObsStat,
  useObsState,
  useObsView,
  type ObsContextValue,
} from "./OBSProvider";
import { FakeObsClient } from "./testing";

// What one render reads: every member through its own hook, and the requests.
function Probe({ seen }: { seen: ObsContextValue[] }) {
  seen.push({
    ...useOBS(),
    isConnected: useObsState("isConnected"),
    currentScene: useObsState("currentScene"),
    isStreaming: useObsState("isStreaming"),
    isRecording: useObsState("isRecording"),
    previewImage: useObsState("previewImage"),
    obsStats: useObsState("obsStats"),
    audioInputs: useObsState("audioInputs"),
  });
  return null;
}

function StatProbe({ seen }: { seen: unknown[] }) {
  seen.push(useObsStat("micActive"), useObsStat("renderHealth"));
  return null;
}

function ViewProbe({ seen }: { seen: unknown[] }) {
  seen.push(
    useObsView(
      ({ isConnected, obsStats }) => ({ isConnected, health: Math.round(obsStats.renderHealth) }),
      (a, b) => a.isConnected === b.isConnected && a.health === b.health,
    ),
  );
  return null;
}

describe("useOBS", () => {
  it("throws outside an OBSProvider", () => {
    expect(() => renderToString(<ViewProbe seen={[]} />)).toThrow("useObsView must be used within an OBSProvider");
    expect(() => renderToString(<Probe seen={[]} />)).toThrow("useOBS must be used within an OBSProvider");
    expect(() => renderToString(<StatProbe seen={[]} />)).toThrow("useObsStat must be used within an OBSProvider");
  });

  it("reads one polled figure at a time, and a view made of the state", () => {
    const stats: unknown[] = [];
    const views: unknown[] = [];
    renderToString(
      <OBSProvider createClient={() => new FakeObsClient()}>
        <StatProbe seen={stats} />
        <ViewProbe seen={views} />
      </OBSProvider>,
    );
    expect(stats).toEqual([true, 100]);
    expect(views).toEqual([{ isConnected: false, health: 100 }]);
  });

  it("hands on the view it holds while a new one is alike", () => {
    const same = (a: { health: number }, b: { health: number }) => a.health === b.health;
    const first = heldView(null, { health: 100 }, same);
    expect(heldView(first, { health: 100 }, same)).toBe(first);
    const changed = heldView(first, { health: 99 }, same);
    expect(changed).not.toBe(first);
    expect(changed.value).toEqual({ health: 99 });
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
