import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TWITCH_RTMP_INGEST_URL, YOUTUBE_RTMP_INGEST_URL } from "../endpoints";
import { createObsOperations } from "../obs/operations";
import { FakeObsClient } from "../obs/testing";
import { CHAT_CONNECTED, DETECTION_FAILED, VIEWER_URL_UPDATED } from "./goLiveFlow";
import { FIXED, GoLiveWorld, profile } from "./testing";

const WATCH = "https://www.youtube.com/watch?v=abcdefghijk";
const warnings = () => vi.mocked(console.warn).mock.calls.map((call) => call[0] as string);

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

// STREAM START as OBS answers it: the stream is on once the toggle is done.
async function start(world: GoLiveWorld) {
  await world.flow.startStream();
  world.isStreaming = true;
}
async function stop(world: GoLiveWorld) {
  await world.flow.stopStream();
  world.isStreaming = false;
}

describe("live video detection", () => {
  it("tries ten times 3 s apart from 10 s after the start, then shows the failure notice for 4 s", async () => {
    const world = new GoLiveWorld().use(FIXED);
    await start(world);
    expect(world.state.startedOpen).toBe(true);
    await vi.advanceTimersByTimeAsync(9_999);
    expect(world.lookups).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(world.lookups).toEqual([FIXED.channelUrl]);
    await vi.advanceTimersByTimeAsync(9 * 3_000);
    expect(world.lookups).toHaveLength(10);
    expect(warnings()).toEqual(Array.from({ length: 10 }, (_, i) => `Video ID detection try ${i + 1}/10 failed:`));
    expect(world.notice).toBeNull();
    await vi.advanceTimersByTimeAsync(3_000);
    expect(world.notice).toBe(DETECTION_FAILED);
    await vi.advanceTimersByTimeAsync(3_999);
    expect(world.notice).toBe(DETECTION_FAILED);
    await vi.advanceTimersByTimeAsync(1);
    expect(world.notice).toBeNull();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(world.lookups).toHaveLength(10);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("writes the watch address into the profile it started with when a later try finds the id", async () => {
    const world = new GoLiveWorld().use(FIXED, profile({ id: "other" }));
    let tries = 0;
    world.lookup = async () => (++tries < 3 ? Promise.reject(new Error("Video ID not found")) : "abcdefghijk");
    await start(world);
    world.activeProfileId = "other";
    await vi.advanceTimersByTimeAsync(10_000 + 2 * 3_000);
    expect(world.streamUrlOf("fixed")).toBe(WATCH);
    expect(world.streamUrlOf("other")).toBe("");
    expect(world.notice).toBe(CHAT_CONNECTED);
    await vi.advanceTimersByTimeAsync(3_000);
    expect(world.notice).toBeNull();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(world.lookups).toHaveLength(3);
  });

  it("makes no try and shows nothing when the stream stops during the wait", async () => {
    const world = new GoLiveWorld().use(FIXED);
    await start(world);
    await vi.advanceTimersByTimeAsync(5_000);
    await stop(world);
    await vi.advanceTimersByTimeAsync(120_000);
    expect(world.lookups).toEqual([]);
    expect(world.notice).toBeNull();
    expect(vi.getTimerCount()).toBe(0);
  });

  it("keeps only the second of START, STOP, START", async () => {
    const world = new GoLiveWorld().use(FIXED);
    await start(world);
    await vi.advanceTimersByTimeAsync(2_000);
    await stop(world);
    await vi.advanceTimersByTimeAsync(2_000);
    await start(world);
    await vi.advanceTimersByTimeAsync(9_999);
    expect(world.lookups).toEqual([]);
    await vi.advanceTimersByTimeAsync(1 + 9 * 3_000 + 3_000);
    expect(world.lookups).toHaveLength(10);
    expect(warnings()).toHaveLength(10);
    expect(world.notice).toBe(DETECTION_FAILED);
  });

  it("drops an id that arrives after the viewer address was saved by hand", async () => {
    const world = new GoLiveWorld().use(FIXED);
    let answer: (id: string) => void = () => {};
    world.lookup = () => new Promise((resolve) => (answer = resolve));
    await start(world);
    await vi.advanceTimersByTimeAsync(10_000);
    world.flow.saveViewerUrl("  https://www.youtube.com/watch?v=typedbyhand  ");
    expect(world.notice).toBe(VIEWER_URL_UPDATED);
    answer("abcdefghijk");
    await vi.advanceTimersByTimeAsync(60_000);
    expect(world.notice).toBeNull();
    expect(world.streamUrlOf("fixed")).toBe("https://www.youtube.com/watch?v=typedbyhand");
    expect(world.lookups).toHaveLength(1);
    expect(warnings()).toEqual([]);
  });

  it("shows nothing once disposed, and shows again once started again (a remount)", async () => {
    const world = new GoLiveWorld().use(FIXED);
    world.flow.dispose();
    world.flow.saveViewerUrl(WATCH);
    expect(world.notice).toBeNull();
    world.flow.start();
    world.flow.saveViewerUrl(WATCH);
    expect(world.notice).toBe(VIEWER_URL_UPDATED);
  });

  it.each([
    ["a normal profile on YouTube", "youtube", profile()],
    ["a fixed-key profile on Twitch", "twitch", FIXED],
    ["a fixed-key profile without a channel", "youtube", profile({ isFixedKey: true })],
  ] as const)("does not run for %s", async (_, platform, used) => {
    const world = new GoLiveWorld().use(used);
    world.platform = platform;
    await start(world);
    await vi.advanceTimersByTimeAsync(120_000);
    expect(world.state.startedOpen).toBe(true);
    expect(world.lookups).toEqual([]);
  });
});

describe("stream-toggle request", () => {
  it("starts the stream and the detection when not streaming", async () => {
    const world = new GoLiveWorld().use(FIXED);
    await world.flow.handleStreamToggleRequest();
    expect(world.obs.toggles).toBe(1);
    expect(world.state.startedOpen).toBe(true);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(world.lookups).toHaveLength(1);
  });

  it("opens the stopped dialog ticked whatever STREAM STOP offered last, and leaves the detection running", async () => {
    const world = new GoLiveWorld().use(FIXED);
    await start(world);
    await stop(world);
    expect(world.state.deleteUsedProfile).toBe(false);
    world.flow.confirmStreamStopped();
    await start(world);
    await world.flow.handleStreamToggleRequest();
    expect(world.obs.toggles).toBe(4);
    expect(world.state).toMatchObject({ stoppedOpen: true, deleteUsedProfile: true });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(world.lookups).toHaveLength(1);
  });
});

describe("stream-stop request", () => {
  it.each([
    ["while not streaming sends nothing to OBS and opens no dialog", false, 0, false],
    ["while streaming stops the stream and opens the stopped dialog ticked", true, 1, true],
  ] as const)("%s", async (_, streaming, stops, stoppedOpen) => {
    const world = new GoLiveWorld().use(FIXED);
    world.isStreaming = streaming;
    await world.flow.handleStreamStopRequest();
    expect({ toggles: world.obs.toggles, stops: world.obs.stops }).toEqual({ toggles: 0, stops });
    expect(world.state).toMatchObject({ startedOpen: false, stoppedOpen, deleteUsedProfile: true });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(world.lookups).toEqual([]);
  });
});

describe("confirming the stopped dialog", () => {
  it.each([
    [
      "deletes the used normal profile on YouTube",
      "youtube",
      true,
      [profile(), { ...FIXED, streamUrl: WATCH }],
      ["fixed"],
      WATCH,
    ],
    [
      "keeps the normal profile when unticked",
      "youtube",
      false,
      [profile(), { ...FIXED, streamUrl: WATCH }],
      ["p1", "fixed"],
      WATCH,
    ],
    ["clears a fixed-key profile's viewer address", "youtube", true, [{ ...FIXED, streamUrl: WATCH }], ["fixed"], ""],
    ["changes no profile on Twitch", "twitch", true, [{ ...FIXED, streamUrl: WATCH }], ["fixed"], WATCH],
  ] as const)("%s", async (_, platform, ticked, profiles, left, fixedUrl) => {
    const world = new GoLiveWorld().use(...profiles);
    world.platform = platform;
    world.isStreaming = true;
    await world.flow.stopStream();
    world.flow.setDeleteUsedProfile(ticked);
    world.flow.confirmStreamStopped();
    await vi.advanceTimersByTimeAsync(0);
    expect(world.profiles.map((p) => p.id)).toEqual(left);
    expect(world.streamUrlOf("fixed")).toBe(fixedUrl);
    expect(world.cleanups).toBe(1);
    expect(world.state.stoppedOpen).toBe(false);
  });

  it("offers deletion for a normal profile and not for a fixed-key one", async () => {
    for (const [used, offered] of [
      [profile(), true],
      [FIXED, false],
    ] as const) {
      const world = new GoLiveWorld().use(used);
      world.isStreaming = true;
      await world.flow.stopStream();
      expect(world.state).toMatchObject({ stoppedOpen: true, deleteUsedProfile: offered });
    }
  });
});

describe("OBS synchronization", () => {
  it.each([
    [
      "YouTube with the profile's server",
      "youtube",
      profile({ rtmpServer: "rtmp://ingest.test/x" }),
      undefined,
      ["rtmp://ingest.test/x", "key-1"],
    ],
    ["YouTube with the ingest default", "youtube", profile(), undefined, [YOUTUBE_RTMP_INGEST_URL, "key-1"]],
    ["YouTube with an empty key", "youtube", profile({ streamKey: "" }), undefined, [YOUTUBE_RTMP_INGEST_URL, ""]],
    [
      "Twitch with a custom server",
      "twitch",
      undefined,
      { channelName: "c", streamKey: "live_1", customRtmpServer: "rtmp://tw.test/app/" },
      ["rtmp://tw.test/app/", "live_1"],
    ],
    [
      "Twitch with the ingest default",
      "twitch",
      undefined,
      { channelName: "c", streamKey: "live_1", customRtmpServer: "" },
      [TWITCH_RTMP_INGEST_URL, "live_1"],
    ],
  ] as const)("sends %s, then shows success for 3 s", async (_, platform, used, twitch, sent) => {
    const world = new GoLiveWorld().use(...(used ? [used] : []));
    world.platform = platform;
    world.twitch = twitch ?? null;
    const sync = world.flow.syncStreamSettingsToObs();
    expect(world.state.syncState).toBe("syncing");
    await sync;
    expect(world.obs.settings).toEqual([sent]);
    expect(world.state.syncState).toBe("success");
    await vi.advanceTimersByTimeAsync(3_000);
    expect(world.state.syncState).toBe("idle");
  });

  it.each([
    ["no Twitch settings", null],
    ["an empty Twitch key", { channelName: "c", streamKey: "", customRtmpServer: "" }],
  ])("fails with %s and sends nothing", async (_, twitch) => {
    const world = new GoLiveWorld();
    world.platform = "twitch";
    world.twitch = twitch ?? null;
    await world.flow.syncStreamSettingsToObs();
    expect(world.state.syncState).toBe("error");
    expect(world.obs.settings).toEqual([]);
    await vi.advanceTimersByTimeAsync(3_000);
    expect(world.state.syncState).toBe("idle");
  });

  it("shows a second press's result for its full 3 s, whatever the first press left waiting", async () => {
    const world = new GoLiveWorld().use(profile());
    await world.flow.syncStreamSettingsToObs();
    await vi.advanceTimersByTimeAsync(2_000);
    let answer = () => {};
    world.obs.setStreamSettings = () => new Promise<boolean>((resolve) => (answer = () => resolve(true)));
    const second = world.flow.syncStreamSettingsToObs();
    await vi.advanceTimersByTimeAsync(1_500);
    expect(world.state.syncState).toBe("syncing");
    answer();
    await second;
    await vi.advanceTimersByTimeAsync(2_999);
    expect(world.state.syncState).toBe("success");
    await vi.advanceTimersByTimeAsync(1);
    expect(world.state.syncState).toBe("idle");
  });

  it("does nothing on YouTube without a profile", async () => {
    const world = new GoLiveWorld();
    await world.flow.syncStreamSettingsToObs();
    expect(world.state.syncState).toBe("idle");
    expect(world.obs.settings).toEqual([]);
  });
});

describe("OBS refusing the requests", () => {
  it("logs the link's texts, keeps the key out of the console, fails the synchronization and goes on with the dialogs", async () => {
    const client = new FakeObsClient();
    await client.connect("ws://obs", "", { eventSubscriptions: 0 });
    const refuse = (type: string) => () => Promise.reject(new Error(`${type} refused: request failed`));
    client.answer("ToggleStream", refuse("ToggleStream"));
    client.answer("SetStreamServiceSettings", refuse("SetStreamServiceSettings"));
    const world = new GoLiveWorld({ obs: createObsOperations(client, true) }).use(
      profile({ streamKey: "secret-stream-key" }),
    );

    await expect(world.flow.syncStreamSettingsToObs()).resolves.toBeUndefined();
    await expect(world.flow.handleStreamToggleRequest()).resolves.toBeUndefined();

    expect(world.state).toMatchObject({ syncState: "error", startedOpen: true });
    const logged = vi.mocked(console.error).mock.calls;
    expect(logged.map((call) => call[0])).toEqual(["Failed to set stream settings:", "Failed to toggle stream:"]);
    expect(JSON.stringify(logged.map((call) => call.map(String)))).not.toContain("secret-stream-key");
  });

  it("fails the synchronization while OBS is not connected", async () => {
    const world = new GoLiveWorld({ obs: createObsOperations(new FakeObsClient(), false) }).use(profile());
    await world.flow.syncStreamSettingsToObs();
    expect(world.state.syncState).toBe("error");
    await vi.advanceTimersByTimeAsync(3_000);
    expect(world.state.syncState).toBe("idle");
  });
});
