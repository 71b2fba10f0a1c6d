import { afterEach, describe, expect, it, vi } from "vitest";
import type { ChatViewerSettings } from "../../settings/keys";
import { CHAT_OVERLAY_INPUT_NAME } from "../activeVideo";
import { handleStreamCleanup } from "./streamCleanup";
import { FakeOverlayObs, overlaySettings } from "./testing";

afterEach(() => vi.restoreAllMocks());

async function setUp(enabled: boolean) {
  const obs = new FakeOverlayObs(["MAIN", "PAUSE"]);
  await obs.createInput("MAIN", CHAT_OVERLAY_INPUT_NAME, "browser_source", {});
  await obs.createSceneItem("PAUSE", CHAT_OVERLAY_INPUT_NAME);
  const stored: ChatViewerSettings[] = [];
  const deps = {
    latestSettings: () => overlaySettings({ enabled, width: 321 }),
    storeSettings: async (settings: ChatViewerSettings) => void stored.push(settings),
    obs: () => obs,
  };
  return { obs, stored, deps };
}

describe("handleStreamCleanup", () => {
  it.each([true, false])("stores the overlay off and removes its input (it was on: %s)", async (enabled) => {
    const { obs, stored, deps } = await setUp(enabled);
    await handleStreamCleanup(deps);
    expect(stored).toEqual([overlaySettings({ enabled: false, width: 321 })]);
    expect(obs.inputs.size).toBe(0);
    expect([...obs.itemsOf("MAIN"), ...obs.itemsOf("PAUSE")]).toEqual([]);
  });

  it("still removes the input when the store cannot be written", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const { obs, deps } = await setUp(true);
    deps.storeSettings = () => Promise.reject(new Error("disk full"));
    await handleStreamCleanup(deps);
    expect(error).toHaveBeenCalledWith("Failed to save settings on cleanup", expect.any(Error));
    expect(obs.inputs.size).toBe(0);
  });

  it("asks OBS nothing while it is not connected", async () => {
    const { obs, stored, deps } = await setUp(true);
    obs.isConnected = false;
    obs.calls.length = 0;
    await handleStreamCleanup(deps);
    expect(stored).toHaveLength(1);
    expect(obs.calls).toEqual([]);
  });
});
