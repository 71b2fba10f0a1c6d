import { afterEach, describe, expect, it, vi } from "vitest";
import { CHAT_OVERLAY_INPUT_NAME } from "../activeVideo";
import { OverlayTasks, syncOverlayToObs, type OverlaySyncDeps, type SyncContext } from "./overlaySync";
import { FakeOverlayObs, overlaySettings } from "./testing";

const VIDEO = "abcdefghijk";
const OVERLAY_PATH = "/tmp/ptd_chat_overlay_current.html";

function setUp(context: Partial<SyncContext> = {}, sceneNames?: string[]) {
  const obs = new FakeOverlayObs(sceneNames);
  const statuses: string[] = [];
  const generated: { templatePath: string; videoId: string }[] = [];
  const state: SyncContext = {
    isConnected: true,
    currentScene: obs.currentScene,
    platform: "youtube",
    chatUrl: `https://live/${VIDEO}`,
    streamUrl: `https://www.youtube.com/watch?v=${VIDEO}`,
    ...context,
  };
  const deps: OverlaySyncDeps = {
    obs: () => obs,
    context: () => state,
    generateOverlayHtml: vi.fn(async (templatePath: string, videoId: string) => {
      generated.push({ templatePath, videoId });
      return OVERLAY_PATH;
    }),
    showStatus: (text) => statuses.push(text),
  };
  return { obs, deps, state, statuses, generated };
}

const overlayItems = (obs: FakeOverlayObs, scene: string) =>
  obs.itemsOf(scene).filter((item) => item.sourceName === CHAT_OVERLAY_INPUT_NAME);

afterEach(() => vi.restoreAllMocks());

describe("syncOverlayToObs", () => {
  it("with the default scenes creates the input in MAIN_YOUTUBE and leaves its item disabled", async () => {
    const { obs, deps, statuses, generated } = setUp();
    await syncOverlayToObs(deps, overlaySettings({ enabled: true }), false);
    expect(generated).toEqual([{ templatePath: "/home/me/chat.html", videoId: VIDEO }]);
    expect(obs.inputs.get(CHAT_OVERLAY_INPUT_NAME)).toEqual({
      kind: "browser_source",
      settings: { is_local_file: true, local_file: OVERLAY_PATH, width: 400, height: 900, css: "" },
    });
    expect(overlayItems(obs, "MAIN_YOUTUBE").map((item) => item.enabled)).toEqual([false]);
    expect(obs.calls).not.toContain("setSceneItemTransform");
    expect(statuses).toEqual([]);
  });

  it("shows the overlay in a scene whose name matches an allowed one in another case, at the common place", async () => {
    const { obs, deps, statuses } = setUp({ currentScene: "main" }, ["main"]);
    await syncOverlayToObs(deps, overlaySettings({ enabled: true, allowedScenes: ["MAIN"] }), false);
    const [item] = overlayItems(obs, "main");
    expect(item?.enabled).toBe(true);
    expect(item?.transform).toMatchObject({
      positionX: 1480,
      positionY: 50,
      boundsWidth: 400,
      boundsHeight: 900,
      boundsType: "OBS_BOUNDS_SCALE_INNER",
    });
    expect(statuses).toEqual(["OBS Synced"]);
  });

  it("applies an override only under the scene's exact name", async () => {
    const override = { enabled: true, customX: 5, customY: 6, width: 7, height: 8 };
    const settings = overlaySettings({ enabled: true, allowedScenes: ["MAIN"], sceneTransforms: { MAIN: override } });
    for (const [scene, x] of [
      ["Main", 1480],
      ["MAIN", 5],
    ] as const) {
      const { obs, deps } = setUp({ currentScene: scene }, [scene]);
      await syncOverlayToObs(deps, settings, false);
      expect(overlayItems(obs, scene)[0]?.transform.positionX).toBe(x);
    }
  });

  it("switched off, hides the current scene's item and keeps the input", async () => {
    const { obs, deps } = setUp({ currentScene: "MAIN" }, ["MAIN"]);
    await syncOverlayToObs(deps, overlaySettings({ enabled: true }), false);
    expect(overlayItems(obs, "MAIN")[0]?.enabled).toBe(true);
    await syncOverlayToObs(deps, overlaySettings({ enabled: false }), false);
    expect(overlayItems(obs, "MAIN").map((item) => item.enabled)).toEqual([false]);
    expect(obs.inputs.has(CHAT_OVERLAY_INPUT_NAME)).toBe(true);
  });

  it("updates an existing input and presses refreshnocache only when asked", async () => {
    const { obs, deps } = setUp({ currentScene: "MAIN" }, ["MAIN"]);
    await syncOverlayToObs(deps, overlaySettings({ enabled: true }), false);
    await syncOverlayToObs(deps, overlaySettings({ enabled: true, width: 360 }), false);
    expect(obs.presses).toEqual([]);
    await syncOverlayToObs(deps, overlaySettings({ enabled: true, width: 360 }), true);
    expect(obs.presses).toEqual(["refreshnocache"]);
    expect(obs.inputs.get(CHAT_OVERLAY_INPUT_NAME)?.settings.width).toBe(360);
    expect(overlayItems(obs, "MAIN")).toHaveLength(1);
  });

  it("adds an item in a scene visited later, shown there only if allowed", async () => {
    const { obs, deps, state } = setUp({ currentScene: "MAIN" }, ["MAIN", "STANDBY", "PAUSE"]);
    const settings = overlaySettings({ enabled: true, allowedScenes: ["MAIN", "PAUSE"] });
    await syncOverlayToObs(deps, settings, false);
    state.currentScene = "STANDBY";
    await syncOverlayToObs(deps, settings, false);
    state.currentScene = "PAUSE";
    await syncOverlayToObs(deps, settings, false);
    expect(overlayItems(obs, "STANDBY")).toEqual([]);
    expect(overlayItems(obs, "PAUSE").map((item) => item.enabled)).toEqual([true]);
  });

  it("on Twitch writes the page with an empty video id, without a followed video", async () => {
    const { deps, generated } = setUp({ platform: "twitch", chatUrl: "", streamUrl: "" });
    await syncOverlayToObs(deps, overlaySettings({ enabled: true }), false);
    expect(generated).toEqual([{ templatePath: "/home/me/chat.html", videoId: "" }]);
  });

  it.each<[string, Partial<SyncContext>]>([
    ["OBS is not connected", { isConnected: false }],
    ["no scene is known", { currentScene: "" }],
    ["no YouTube chat is followed", { chatUrl: "" }],
    ["the YouTube address has no video id", { streamUrl: "https://www.youtube.com/watch?v=short" }],
  ])("does nothing when %s", async (_name, context) => {
    const { obs, deps } = setUp(context);
    await syncOverlayToObs(deps, overlaySettings({ enabled: true }), false);
    expect(deps.generateOverlayHtml).not.toHaveBeenCalled();
    expect(obs.calls).toEqual([]);
  });

  it("without a template warns and sends nothing", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const { obs, deps } = setUp();
    await syncOverlayToObs(deps, overlaySettings({ enabled: true, templatePath: "" }), false);
    expect(warn).toHaveBeenCalledWith("Template path is not set.");
    expect(obs.calls).toEqual([]);
  });

  it("leaves OBS as it is when the page cannot be written", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const { obs, deps } = setUp();
    const refusal = "Failed to read template file: No such file or directory";
    deps.generateOverlayHtml = () => Promise.reject(refusal);
    await expect(syncOverlayToObs(deps, overlaySettings({ enabled: true }), false)).resolves.toBeUndefined();
    expect(error).toHaveBeenCalledWith("Failed to inject chat to OBS:", refusal);
    expect(obs.calls).toEqual([]);
  });

  it("skips the placement when OBS refuses the new item", async () => {
    const { obs, deps } = setUp({ currentScene: "MAIN" }, ["MAIN"]);
    obs.createInput = async () => -1;
    await syncOverlayToObs(deps, overlaySettings({ enabled: true }), false);
    expect(obs.calls).toEqual(["getInputList", "getSceneItemList", "createSceneItem"]);
  });
});

describe("OverlayTasks", () => {
  // OBS answers each request a turn later, so two synchronisations interleave.
  const slow = (obs: FakeOverlayObs) => (obs.delay = () => new Promise((r) => setTimeout(r, 1)));

  it("runs a scene change during SAVE & APPLY after it: one input, one item per scene", async () => {
    const { obs, deps, state } = setUp({ currentScene: "MAIN" }, ["MAIN", "PAUSE"]);
    slow(obs);
    const tasks = new OverlayTasks(deps);
    const settings = overlaySettings({ enabled: true, allowedScenes: ["MAIN", "PAUSE"] });
    const applied = tasks.sync(settings, true);
    const changed = tasks.sync(settings);
    await Promise.all([applied, changed]);
    state.currentScene = "PAUSE";
    await Promise.all([tasks.sync(settings), tasks.sync(settings)]);
    expect(obs.inputs.size).toBe(1);
    expect(overlayItems(obs, "MAIN")).toHaveLength(1);
    expect(overlayItems(obs, "PAUSE")).toHaveLength(1);
  });

  it("joins the waiting requests: the latest settings, with the refresh one of them asked for", async () => {
    const { obs, deps } = setUp({ currentScene: "MAIN" }, ["MAIN"]);
    slow(obs);
    const tasks = new OverlayTasks(deps);
    await tasks.sync(overlaySettings({ enabled: true }));
    const first = tasks.sync(overlaySettings({ enabled: true, width: 300 }));
    await new Promise((r) => setTimeout(r, 0));
    expect(obs.calls.at(-1)).toBe("getInputList");
    void tasks.sync(overlaySettings({ enabled: true, width: 310 }), true);
    await Promise.all([first, tasks.sync(overlaySettings({ enabled: true, width: 320 }))]);
    expect(obs.calls.filter((call) => call === "setInputSettings")).toHaveLength(2);
    expect(obs.inputs.get(CHAT_OVERLAY_INPUT_NAME)?.settings.width).toBe(320);
    expect(obs.presses).toEqual(["refreshnocache"]);
  });

  it("keeps a synchronisation asked for after another task behind that task", async () => {
    const { obs, deps } = setUp({ currentScene: "MAIN" }, ["MAIN"]);
    slow(obs);
    const tasks = new OverlayTasks(deps);
    const order: string[] = [];
    void tasks.sync(overlaySettings({ enabled: true })).then(() => order.push("first sync"));
    void tasks.sync(overlaySettings({ enabled: true }));
    void tasks.run(async () => void order.push("task"));
    await tasks.sync(overlaySettings({ enabled: true, width: 333 }));
    expect(order).toEqual(["first sync", "task"]);
    expect(obs.inputs.get(CHAT_OVERLAY_INPUT_NAME)?.settings.width).toBe(333);
  });
});
