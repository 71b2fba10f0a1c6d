import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { INITIAL_LINK_STATE, ObsLink, type ObsLinkState } from "./obsLink";
import { FakeSettings, FakeStore } from "../settings/testing";
import { FakeObsClient } from "./testing";

const credentials = vi.hoisted(() => new Map<string, string>());
vi.mock("../shell/credentials", () => ({
  getCredential: async (name: string) => credentials.get(name) ?? null,
  setCredential: async (name: string, value: string) => void credentials.set(name, value),
  deleteCredential: async (name: string) => void credentials.delete(name),
}));

const JPEG = "data:image/jpeg;base64,/9j/AAAA";

function setup(stored: Record<string, unknown> = {}) {
  const client = new FakeObsClient();
  const store = new FakeStore(stored);
  const settings = new FakeSettings(store);
  const state: ObsLinkState = { ...INITIAL_LINK_STATE };
  const patches: Partial<ObsLinkState>[] = [];
  const events: { name: string; detail: unknown }[] = [];
  const obs = {
    scene: "STANDBY",
    streaming: false,
    recording: false,
    stats: { renderTotalFrames: 1000, renderSkippedFrames: 0, outputSkippedFrames: 0 },
    outputBytes: 0,
  };
  client.answer("GetCurrentProgramScene", () => ({ currentProgramSceneName: obs.scene }));
  client.answer("GetStreamStatus", () => ({ outputActive: obs.streaming, outputBytes: obs.outputBytes }));
  client.answer("GetRecordStatus", () => ({ outputActive: obs.recording }));
  client.answer("GetSourceScreenshot", () => ({ imageData: JPEG }));
  client.answer("GetStats", () => ({ ...obs.stats }));
  client.answer("GetInputMute", () => ({ inputMuted: false }));
  const link = new ObsLink({
    client,
    settings: () => settings.loaded(),
    now: () => Date.now(),
    sendWindowEvent: (name, detail) => events.push({ name, detail }),
    onChange: (patch) => {
      patches.push(patch);
      Object.assign(state, patch);
    },
  });
  return { client, store, state, patches, events, obs, link };
}

// Lets the chains of awaited requests run without moving the clock.
async function flush() {
  for (let i = 0; i < 30; i++) await vi.advanceTimersByTimeAsync(0);
}

const requestTypes = (client: FakeObsClient) => client.calls.map((c) => c.type);

beforeEach(() => {
  vi.useFakeTimers();
  credentials.clear();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("ObsLink start-up", () => {
  it(
    "connects with the stored address, the stored password and all events plus input meters, " +
      "then reads the first state",
    async () => {
      credentials.set("obsPassword", "pw-from-keyring");
      const t = setup({ obsIp: "127.0.0.2", obsPort: "" });
      t.obs.streaming = true;
      t.obs.recording = true;
      t.link.start();
      await flush();
      expect(t.client.connects).toEqual([
        { url: "ws://127.0.0.2:4455", password: "pw-from-keyring", eventSubscriptions: 69631 },
      ]);
      expect(requestTypes(t.client)).toEqual(["GetCurrentProgramScene", "GetStreamStatus", "GetRecordStatus"]);
      expect(t.state).toMatchObject({
        isConnected: true,
        currentScene: "STANDBY",
        isStreaming: true,
        isRecording: true,
      });
    },
  );

  it.each([
    ["absent", {}, 1],
    ["true", { obsAutoConnect: true }, 1],
    ["false, even after a live stream", { obsAutoConnect: false, lastStreamSession: true }, 0],
  ])("with obsAutoConnect %s connects %d time(s) at start", async (_name, stored, connects) => {
    const t = setup(stored);
    t.link.start();
    await vi.advanceTimersByTimeAsync(20_000);
    expect(t.client.connects).toHaveLength(connects);
  });

  it.each([
    ["true", { lastStreamSession: true }, true],
    ["false", { lastStreamSession: false }, false],
    ["absent", {}, false],
  ])(
    "after a failed start-up connect with lastStreamSession %s retries every 4 s: %s",
    async (_name, stored, retries) => {
      const log = vi.spyOn(console, "error").mockImplementation(() => {});
      const t = setup(stored);
      t.client.reachable = new Error("connect ECONNREFUSED 127.0.0.1:4455");
      t.link.start();
      await flush();
      expect(log).toHaveBeenCalledWith("Failed to connect OBS:", t.client.reachable);
      await vi.advanceTimersByTimeAsync(3_999);
      expect(t.client.connects).toHaveLength(1);
      await vi.advanceTimersByTimeAsync(1);
      expect(t.client.connects).toHaveLength(retries ? 2 : 1);
      await vi.advanceTimersByTimeAsync(4_000);
      expect(t.client.connects).toHaveLength(retries ? 3 : 1);
      if (!retries) return;
      t.client.reachable = true;
      await vi.advanceTimersByTimeAsync(4_000);
      expect(t.state.isConnected).toBe(true);
      await vi.advanceTimersByTimeAsync(20_000);
      expect(t.client.connects).toHaveLength(4);
    },
  );

  it("warns when OBS is still loading and polls all the same", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const t = setup();
    const loading = Object.assign(new Error("OBS is not ready to perform the request."), { code: 207 });
    t.client.answer("GetStreamStatus", () => {
      throw loading;
    });
    t.link.start();
    await flush();
    expect(warn).toHaveBeenCalledWith("OBS engine is still loading, skipping initial fetch:", loading);
    expect(requestTypes(t.client)).toEqual(["GetCurrentProgramScene", "GetStreamStatus"]);
    await vi.advanceTimersByTimeAsync(500);
    expect(t.state.previewImage).toBe(JPEG);
  });
});

describe("ObsLink poll", () => {
  it("does not start when the connection closed during the first fetch", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const t = setup();
    t.client.answer("GetStreamStatus", () => {
      t.client.close();
      throw new Error("connection closed");
    });
    t.link.start();
    await flush();
    await vi.advanceTimersByTimeAsync(2_000);
    expect(t.state.isConnected).toBe(false);
    expect(t.client.callsOf("GetStats")).toEqual([]);
  });

  async function connected(stored: Record<string, unknown> = {}) {
    const t = setup(stored);
    t.link.start();
    await flush();
    t.client.calls.length = 0;
    return t;
  }

  it(
    "every 500 ms takes a screenshot of the program scene, the stats, " + "the stream status and the microphone",
    async () => {
      const t = await connected();
      await vi.advanceTimersByTimeAsync(500);
      expect(t.client.calls).toEqual([
        { type: "GetCurrentProgramScene", data: undefined },
        {
          type: "GetSourceScreenshot",
          data: {
            sourceName: "STANDBY",
            imageFormat: "jpeg",
            imageWidth: 640,
            imageHeight: 360,
            imageCompressionQuality: 50,
          },
        },
        { type: "GetStats", data: undefined },
        { type: "GetStreamStatus", data: undefined },
        { type: "GetInputMute", data: { inputName: "Mic/Aux" } },
      ]);
      expect(t.state.previewImage).toBe(JPEG);
      expect(t.state.obsStats).toEqual({
        renderHealth: 100,
        encodeHealth: 100,
        networkHealth: 100,
        currentBitrate: 0,
        micActive: true,
      });
      await vi.advanceTimersByTimeAsync(1_000);
      expect(t.client.callsOf("GetStats")).toHaveLength(3);
    },
  );

  it("asks for a cycle's answers in one message", async () => {
    const t = await connected();
    await vi.advanceTimersByTimeAsync(1_000);
    const cycle = ["GetCurrentProgramScene", "GetSourceScreenshot", "GetStats", "GetStreamStatus", "GetInputMute"];
    expect(t.client.batches).toEqual([cycle, cycle]);
  });

  const shotScenes = (client: FakeObsClient) =>
    client.callsOf("GetSourceScreenshot").map((data) => (data as { sourceName: string }).sourceName);

  it("takes the screenshot of the scene that an event reports at once", async () => {
    const t = await connected();
    t.obs.scene = "INTRO";
    t.client.emit("CurrentProgramSceneChanged", { sceneName: "INTRO", sceneUuid: "u" });
    await vi.advanceTimersByTimeAsync(500);
    expect(shotScenes(t.client)).toEqual(["INTRO"]);
    expect(t.state.previewImage).toBe(JPEG);
  });

  it("does not show a picture of the scene before a switch that no event reported yet; the next cycle shows the new one", async () => {
    const t = await connected();
    t.obs.scene = "INTRO";
    await vi.advanceTimersByTimeAsync(500);
    expect(t.state.previewImage).toBeNull();
    expect(t.state.obsStats.micActive).toBe(true);
    await vi.advanceTimersByTimeAsync(500);
    expect(shotScenes(t.client)).toEqual(["STANDBY", "INTRO"]);
    expect(t.state.previewImage).toBe(JPEG);
  });

  it.each([
    ["3000", 100 * 0.8 + 100 * 0.2],
    ["fast", 100 * 0.8 + (4000 / 6000) * 100 * 0.2],
  ])("measures the bitrate between two cycles against obsTargetBitrate %j", async (bitrate, networkHealth) => {
    const t = await connected({ obsTargetBitrate: bitrate });
    t.obs.streaming = true;
    t.obs.outputBytes = 1_000_000;
    await vi.advanceTimersByTimeAsync(500);
    t.obs.outputBytes = 1_250_000;
    t.obs.stats = { renderTotalFrames: 1015, renderSkippedFrames: 3, outputSkippedFrames: 0 };
    await vi.advanceTimersByTimeAsync(500);
    expect(t.state.obsStats.currentBitrate).toBeCloseTo(4000, 6);
    expect(t.state.obsStats.networkHealth).toBeCloseTo(networkHealth, 6);
    expect(t.state.obsStats.renderHealth).toBeCloseTo(100 * 0.5 + 80 * 0.5, 6);
  });

  it.each([
    ["unmuted", () => ({ inputMuted: false }), true],
    ["muted", () => ({ inputMuted: true }), false],
    [
      "missing in OBS",
      () => {
        throw new Error("No source was found by the name of `Mic/Aux`.");
      },
      true,
    ],
  ])("a microphone %s is active: %s", async (_name, answer, active) => {
    const t = await connected();
    t.client.answer("GetInputMute", answer);
    await vi.advanceTimersByTimeAsync(500);
    expect(t.state.obsStats.micActive).toBe(active);
  });

  it("drops a cycle whose request fails, silently, keeping the figures", async () => {
    const t = await connected();
    await vi.advanceTimersByTimeAsync(500);
    const figures = t.state.obsStats;
    const error = vi.spyOn(console, "error");
    const warn = vi.spyOn(console, "warn");
    t.client.answer("GetStats", () => {
      throw new Error("busy");
    });
    t.client.answer("GetSourceScreenshot", () => ({ imageData: "data:image/jpeg;base64,NEW" }));
    await vi.advanceTimersByTimeAsync(500);
    expect(t.state.obsStats).toBe(figures);
    expect(t.state.previewImage).toBe("data:image/jpeg;base64,NEW");
    // The mute state travels in the figures' message; a dropped cycle leaves it unread.
    expect(t.client.callsOf("GetInputMute")).toHaveLength(2);
    expect(t.state.obsStats.micActive).toBe(figures.micActive);
    expect(error).not.toHaveBeenCalled();
    expect(warn).not.toHaveBeenCalled();
  });

  it("keeps the previous sample across a reconnection", async () => {
    const t = await connected({ lastStreamSession: true });
    await vi.advanceTimersByTimeAsync(500);
    t.client.close();
    await vi.advanceTimersByTimeAsync(4_000);
    expect(t.state.isConnected).toBe(true);
    t.obs.stats = { renderTotalFrames: 1100, renderSkippedFrames: 50, outputSkippedFrames: 0 };
    await vi.advanceTimersByTimeAsync(500);
    // Measured against the last cycle before the loss, not a fresh start.
    expect(t.state.obsStats.renderHealth).toBeCloseTo(75, 6);
  });
});

describe("ObsLink events", () => {
  async function connected(stored: Record<string, unknown> = {}) {
    const t = setup(stored);
    t.link.start();
    await flush();
    return t;
  }

  it("follows the program scene and the record state", async () => {
    const t = await connected();
    t.client.emit("CurrentProgramSceneChanged", { sceneName: "Intro", sceneUuid: "u" });
    t.client.emit("RecordStateChanged", {
      outputActive: true,
      outputState: "OBS_WEBSOCKET_OUTPUT_STARTED",
      outputPath: "/r.mkv",
    });
    expect(t.state).toMatchObject({ currentScene: "Intro", isRecording: true });
  });

  it("stores every stream state as lastStreamSession and logs a failed save", async () => {
    const t = await connected();
    t.client.emit("StreamStateChanged", { outputActive: true, outputState: "OBS_WEBSOCKET_OUTPUT_STARTED" });
    await flush();
    expect(t.state.isStreaming).toBe(true);
    expect(t.store.values.get("lastStreamSession")).toBe(true);
    expect(t.store.saves).toBe(1);
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    t.store.failSave = true;
    t.client.emit("StreamStateChanged", { outputActive: false, outputState: "OBS_WEBSOCKET_OUTPUT_STOPPED" });
    await flush();
    expect(t.state.isStreaming).toBe(false);
    expect(log).toHaveBeenCalledWith("Failed to save lastStreamSession:", expect.any(Error));
  });

  it("passes the three audio events on as window events, unchanged", async () => {
    const t = await connected();
    const volume = { inputName: "Mic/Aux", inputUuid: "u", inputVolumeMul: 0.5, inputVolumeDb: -6 };
    const mute = { inputName: "Mic/Aux", inputUuid: "u", inputMuted: true };
    const inputs = [{ inputName: "Mic/Aux", inputLevelsMul: [[0.1, 0.2, 0.2]] }];
    t.client.emit("InputVolumeChanged", volume);
    t.client.emit("InputMuteStateChanged", mute);
    t.client.emit("InputVolumeMeters", { inputs });
    expect(t.events).toEqual([
      { name: "obs-volume-changed", detail: volume },
      { name: "obs-mute-changed", detail: mute },
      { name: "obs-volume-meters", detail: inputs },
    ]);
    expect(t.events[0]!.detail).toBe(volume);
  });

  it("publishes audioInputs only when the sorted names change", async () => {
    const t = await connected();
    const meters = (...names: string[]) =>
      t.client.emit("InputVolumeMeters", {
        inputs: names.map((inputName) => ({ inputName, inputLevelsMul: [[0.1]] })),
      });
    meters("Mic/Aux", "Desktop");
    meters("Desktop", "Mic/Aux");
    meters("Desktop", "Mic/Aux", "Game");
    expect(t.patches.filter((p) => "audioInputs" in p).map((p) => p.audioInputs)).toEqual([
      ["Desktop", "Mic/Aux"],
      ["Desktop", "Game", "Mic/Aux"],
    ]);
  });

  it.each([
    ["while streaming (true saved)", { lastStreamSession: true }, 2],
    ["after a stream ended normally (false saved)", { lastStreamSession: false }, 1],
  ])(
    "a lost connection %s: disconnected, no preview, polling stops; %d connect(s) after 4 s",
    async (_name, stored, connects) => {
      const t = await connected(stored);
      t.obs.streaming = true;
      t.client.emit("StreamStateChanged", { outputActive: true, outputState: "OBS_WEBSOCKET_OUTPUT_STARTED" });
      await vi.advanceTimersByTimeAsync(500);
      t.client.emit("StreamStateChanged", { outputActive: stored.lastStreamSession, outputState: "x" });
      await flush();
      t.client.reachable = new Error("refused");
      vi.spyOn(console, "error").mockImplementation(() => {});
      t.client.close();
      await flush();
      expect(t.state).toMatchObject({ isConnected: false, previewImage: null, currentScene: "STANDBY" });
      const polled = t.client.callsOf("GetStats").length;
      await vi.advanceTimersByTimeAsync(4_000);
      expect(t.client.callsOf("GetStats")).toHaveLength(polled);
      expect(t.client.connects).toHaveLength(connects);
    },
  );

  it("keeps OBS's last scene while disconnected and reports it afresh at the next connect", async () => {
    const t = await connected();
    t.client.close();
    await flush();
    expect(t.state).toMatchObject({ isConnected: false, currentScene: "STANDBY" });
    t.patches.length = 0;
    await expect(t.link.connect()).resolves.toBe(true);
    expect(t.patches.slice(0, 2)).toEqual([{ isConnected: true, currentScene: "" }, { currentScene: "STANDBY" }]);
  });

  it("a reconnect while connected closes the old socket and starts no loop", async () => {
    const t = await connected({ lastStreamSession: true });
    // The close handler's read of lastStreamSession answers only after the new connection stands.
    let answer = () => {};
    const answered = new Promise<void>((resolve) => (answer = resolve));
    const read = t.store.get.bind(t.store);
    vi.spyOn(t.store, "get").mockImplementation(async (key) => {
      if (key === "lastStreamSession") await answered;
      return read(key);
    });
    await expect(t.link.connect()).resolves.toBe(true);
    expect(t.state.isConnected).toBe(true);
    answer();
    await flush();
    await vi.advanceTimersByTimeAsync(12_000);
    expect(t.client.connects).toHaveLength(2);
  });
});

const WITH_METERS = 69631;
const WITHOUT_METERS = 4095;

describe("ObsLink meter subscription", () => {
  type Step = "meters" | "shown" | "hidden" | "input added" | "input removed" | "input renamed" | "reconnect";

  async function run(steps: Step[]) {
    const t = setup();
    t.link.start();
    await flush();
    for (const step of steps) {
      if (step === "meters")
        t.client.emit("InputVolumeMeters", { inputs: [{ inputName: "Mic/Aux", inputLevelsMul: [[0.1]] }] });
      else if (step === "shown" || step === "hidden") t.link.setMetersShown(step === "shown");
      else if (step === "input added") t.client.emit("InputCreated", { inputName: "Game" } as never);
      else if (step === "input removed") t.client.emit("InputRemoved", { inputName: "Game" } as never);
      else if (step === "input renamed") t.client.emit("InputNameChanged", { inputName: "Game 2" } as never);
      else await t.link.connect();
      await flush();
    }
    return t;
  }

  // What OBS sends after the steps, and every Reidentify on the way.
  it.each<[string, Step[], number, number[]]>([
    ["at connect, to learn the audio inputs", [], WITH_METERS, []],
    ["once the inputs are known and nothing shows levels", ["meters"], WITHOUT_METERS, [WITHOUT_METERS]],
    ["while a meter is shown", ["shown", "meters"], WITH_METERS, []],
    ["when a meter comes on screen", ["meters", "shown"], WITH_METERS, [WITHOUT_METERS, WITH_METERS]],
    ["when the last meter goes", ["shown", "meters", "hidden"], WITHOUT_METERS, [WITHOUT_METERS]],
    [
      "after an input was added, until its levels came",
      ["meters", "input added"],
      WITH_METERS,
      [WITHOUT_METERS, WITH_METERS],
    ],
    [
      "again after the added input's levels",
      ["meters", "input added", "meters"],
      WITHOUT_METERS,
      [WITHOUT_METERS, WITH_METERS, WITHOUT_METERS],
    ],
    ["after an input was removed", ["meters", "input removed"], WITH_METERS, [WITHOUT_METERS, WITH_METERS]],
    ["after an input was renamed", ["meters", "input renamed"], WITH_METERS, [WITHOUT_METERS, WITH_METERS]],
    ["at a new connect, the inputs to learn again", ["meters", "reconnect"], WITH_METERS, [WITHOUT_METERS]],
  ])("meter events are subscribed %s", async (_name, steps, subscriptions, reidentifies) => {
    const t = await run(steps);
    expect(t.client.subscriptions).toBe(subscriptions);
    expect(t.client.reidentifies).toEqual(reidentifies);
  });

  it("changes nothing while disconnected and connects with what is shown then", async () => {
    const t = setup({ obsAutoConnect: false });
    t.link.start();
    t.link.setMetersShown(true);
    t.link.setMetersShown(false);
    await flush();
    expect(t.client.reidentifies).toEqual([]);
    await t.link.connect();
    t.client.emit("InputVolumeMeters", { inputs: [] });
    await flush();
    expect(t.client.subscriptions).toBe(WITHOUT_METERS);
  });

  it("logs a refused change of subscriptions", async () => {
    const t = await run(["shown", "meters"]);
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    t.client.reidentify = () => Promise.reject(new Error("refused"));
    t.link.setMetersShown(false);
    await flush();
    expect(log).toHaveBeenCalledWith("Failed to change OBS event subscriptions:", expect.any(Error));
  });
});

describe("ObsLink stop", () => {
  it("disconnects, stops polling and ignores whatever OBS still says", async () => {
    const t = setup({ lastStreamSession: true });
    t.link.start();
    await flush();
    t.link.stop();
    expect(t.client.disconnects).toBe(1);
    const changes = t.patches.length;
    t.client.emit("CurrentProgramSceneChanged", { sceneName: "OUTRO", sceneUuid: "u" });
    t.client.emit("InputVolumeMeters", { inputs: [] });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(t.patches).toHaveLength(changes);
    expect(t.events).toEqual([]);
    expect(t.client.connects).toHaveLength(1);
    expect(t.client.callsOf("GetStats")).toEqual([]);
  });

  it("closes a connection that completes after the stop", async () => {
    const t = setup();
    let open = () => {};
    t.client.hold = new Promise((resolve) => (open = resolve));
    t.link.start();
    await flush();
    expect(t.client.connects).toHaveLength(1);
    t.link.stop();
    open();
    await flush();
    expect(t.client.connected).toBe(false);
    expect(t.client.disconnects).toBe(2);
    expect(t.patches).toEqual([]);
    expect(t.client.calls).toEqual([]);
  });
});

describe("ObsLink with malformed OBS messages", () => {
  const READ_FAILURE = "Failed to read OBS message:";

  // Each answer replaces OBS's own; the link starts, connects and polls three times.
  it.each([
    [
      "a scene name that is an object",
      "GetCurrentProgramScene",
      { currentProgramSceneName: { name: "STANDBY" } },
      { currentScene: "" },
    ],
    ["a scene name that is a number", "GetCurrentProgramScene", { currentProgramSceneName: 7 }, { currentScene: "" }],
    ["no answer data at all", "GetCurrentProgramScene", null, { currentScene: "" }],
    [
      "a stream status that is a text",
      "GetStreamStatus",
      { outputActive: "true", outputBytes: 0 },
      { isStreaming: false },
    ],
    ["a record status that is a number", "GetRecordStatus", { outputActive: 1 }, { isRecording: false }],
    ["a screenshot that is an object", "GetSourceScreenshot", { imageData: { data: "x" } }, { previewImage: null }],
    [
      "a screenshot that is no image",
      "GetSourceScreenshot",
      { imageData: "https://example.com/x.jpg" },
      { previewImage: null },
    ],
    [
      "frame counts that are texts",
      "GetStats",
      { renderTotalFrames: "1000", renderSkippedFrames: 0, outputSkippedFrames: 0 },
      {},
    ],
    ["output bytes that are a list", "GetStreamStatus", { outputActive: false, outputBytes: [1] }, {}],
    ["a mute state that is a text", "GetInputMute", { inputMuted: "yes" }, {}],
  ])("%s reads as absent, logged once", async (_name, request, answer, expected) => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const t = setup();
    t.client.answers.set(request, () => answer);
    t.link.start();
    await flush();
    await vi.advanceTimersByTimeAsync(1_500);
    expect(t.state).toMatchObject({ isConnected: true, obsStats: INITIAL_LINK_STATE.obsStats, ...expected });
    expect(log.mock.calls.filter(([text]) => text === READ_FAILURE)).toHaveLength(1);
    expect(log.mock.calls[0]![1]).toBeInstanceOf(Error);
  });

  it("a malformed frame count drops the poll cycle, keeping the figures", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const t = setup();
    t.link.start();
    await flush();
    t.obs.stats = { renderTotalFrames: 1000, renderSkippedFrames: 0, outputSkippedFrames: 0 };
    await vi.advanceTimersByTimeAsync(500);
    const figures = t.state.obsStats;
    t.client.answer("GetStats", () => ({ renderTotalFrames: 1100, renderSkippedFrames: null, outputSkippedFrames: 0 }));
    await vi.advanceTimersByTimeAsync(1_000);
    expect(t.state.obsStats).toBe(figures);
  });

  const good = { inputName: "Desktop", inputLevelsMul: [[0.1, 0.2]] };
  it.each([
    ["CurrentProgramSceneChanged", { sceneName: { name: "INTRO" } }, { currentScene: "STANDBY" }, []],
    ["CurrentProgramSceneChanged", null, { currentScene: "STANDBY" }, []],
    ["StreamStateChanged", { outputActive: "true" }, { isStreaming: false }, []],
    ["RecordStateChanged", { outputActive: null }, { isRecording: false }, []],
    ["InputVolumeChanged", { inputName: 5, inputVolumeMul: 0.5 }, {}, []],
    ["InputVolumeChanged", { inputName: "Mic/Aux", inputVolumeMul: "half" }, {}, []],
    ["InputMuteStateChanged", { inputName: "Mic/Aux", inputMuted: "yes" }, {}, []],
    ["InputVolumeMeters", { inputs: { inputName: "Mic/Aux" } }, {}, []],
    [
      "InputVolumeMeters",
      { inputs: [{ inputName: "Mic/Aux", inputLevelsMul: "loud" }, good, { inputName: {}, inputLevelsMul: [] }] },
      { audioInputs: ["Desktop"] },
      [{ name: "obs-volume-meters", detail: [good] }],
    ],
  ])("%s with %j is dropped, logged once", async (event, data, expected, events) => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const t = setup();
    t.link.start();
    await flush();
    t.client.emit(event as "CurrentProgramSceneChanged", data as never);
    t.client.emit(event as "CurrentProgramSceneChanged", data as never);
    await flush();
    expect(t.state).toMatchObject(expected);
    expect(t.events).toEqual([...events, ...events]);
    expect(t.store.values.has("lastStreamSession")).toBe(false);
    expect(log.mock.calls.filter(([text]) => text === READ_FAILURE)).toHaveLength(1);
  });
});
