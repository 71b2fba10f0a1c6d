import { afterEach, describe, expect, it, vi } from "vitest";
import type { JsonObject } from "../../obs/client";
import { CHAT_OVERLAY_INPUT_NAME } from "../activeVideo";
import { fetchOverlayPositionFromObs } from "./fetchPosition";
import { FakeOverlayObs, overlaySettings } from "./testing";

async function obsWithOverlayIn(scene: string, transform: JsonObject) {
  const obs = new FakeOverlayObs([scene, "STANDBY"]);
  obs.currentScene = scene;
  await obs.createInput(scene, CHAT_OVERLAY_INPUT_NAME, "browser_source", {});
  const [item] = obs.itemsOf(scene);
  if (item) item.transform = transform;
  return obs;
}

afterEach(() => vi.restoreAllMocks());

describe("fetchOverlayPositionFromObs", () => {
  const copy = overlaySettings({ customX: 1, customY: 2, width: 380, height: 850 });
  const moved = { positionX: 100.5, positionY: 20.4, boundsWidth: 360, boundsHeight: 0 };

  it("puts the current scene's position into the common values", async () => {
    const obs = await obsWithOverlayIn("MAIN", moved);
    const result = await fetchOverlayPositionFromObs(obs);
    expect(result.status).toBe("共通設定に位置を取得しました (MAIN)");
    expect(result.apply?.(copy).overlay).toMatchObject({ customX: 101, customY: 20, width: 360, height: 850 });
  });

  it("puts a scene's position into its override, switched on, keeping the common values", async () => {
    const obs = await obsWithOverlayIn("PAUSE", moved);
    obs.currentScene = "STANDBY";
    const result = await fetchOverlayPositionFromObs(obs, "PAUSE");
    expect(result.status).toBe("「PAUSE」の設定を取得しました");
    const overlay = result.apply?.(copy).overlay;
    expect(overlay?.sceneTransforms?.PAUSE).toEqual({
      enabled: true,
      customX: 101,
      customY: 20,
      width: 360,
      height: 850,
    });
    expect(overlay).toMatchObject({ customX: 1, customY: 2 });
  });

  it.each<[string, (obs: FakeOverlayObs) => void, string | undefined, string]>([
    ["OBS is not connected", (obs) => (obs.isConnected = false), undefined, "OBS未接続のため取得できません"],
    ["no scene is known", (obs) => (obs.currentScene = ""), undefined, "対象シーンが特定できません"],
    ["the scene has no overlay item", () => {}, "STANDBY", "「STANDBY」内にチャットソースが見つかりません"],
    [
      "OBS gives no transform",
      (obs) => (obs.getSceneItemTransform = async () => null),
      undefined,
      "OBSからの位置情報取得に失敗しました",
    ],
  ])("changes nothing when %s", async (_name, arrange, scene, status) => {
    const obs = await obsWithOverlayIn("MAIN", moved);
    arrange(obs);
    expect(await fetchOverlayPositionFromObs(obs, scene)).toEqual({ status });
  });

  it("reports an item list it cannot read", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const obs = await obsWithOverlayIn("MAIN", moved);
    obs.getSceneItemList = async () => [{ sourceName: CHAT_OVERLAY_INPUT_NAME, sceneItemId: 1 }, null as never];
    obs.getSceneItemTransform = () => Promise.reject(new Error("gone"));
    expect(await fetchOverlayPositionFromObs(obs)).toEqual({ status: "位置情報の取得中にエラーが発生しました" });
    expect(error).toHaveBeenCalledWith("Failed to fetch transform from OBS:", expect.any(Error));
  });
});
