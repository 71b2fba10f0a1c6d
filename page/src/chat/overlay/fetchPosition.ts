// Reads the overlay's position and size in a scene back from OBS into the
// dialog's working copy.
import type { ObsContextValue } from "../../obs/OBSProvider";
import type { ChatViewerSettings } from "../../settings/keys";
import { CHAT_OVERLAY_INPUT_NAME } from "../activeVideo";
import { positionFromTransform, withCommonPosition, withScenePosition } from "./overlayEdits";

export const NOT_CONNECTED_STATUS = "OBS未接続のため取得できません";
export const NO_SCENE_STATUS = "対象シーンが特定できません";
export const TRANSFORM_FAILED_STATUS = "OBSからの位置情報取得に失敗しました";
export const FETCH_ERROR_STATUS = "位置情報の取得中にエラーが発生しました";
export const notFoundStatus = (scene: string) => `「${scene}」内にチャットソースが見つかりません`;
export const sceneFetchedStatus = (scene: string) => `「${scene}」の設定を取得しました`;
export const commonFetchedStatus = (scene: string) => `共通設定に位置を取得しました (${scene})`;

export type PositionObs = Pick<
  ObsContextValue,
  "isConnected" | "currentScene" | "getSceneItemList" | "getSceneItemTransform"
>;

// The status to show and, when a position was read, how it goes into the
// working copy (applied to the copy as it is by then).
export interface FetchPositionResult {
  status: string;
  apply?: (copy: ChatViewerSettings) => ChatViewerSettings;
}

// `scene` names the override to fill; without it the common values are read.
export async function fetchOverlayPositionFromObs(obs: PositionObs, scene?: string): Promise<FetchPositionResult> {
  if (!obs.isConnected) return { status: NOT_CONNECTED_STATUS };
  const target = scene || obs.currentScene;
  if (!target) return { status: NO_SCENE_STATUS };
  try {
    const items = await obs.getSceneItemList(target);
    const id = items.find((item) => item.sourceName === CHAT_OVERLAY_INPUT_NAME)?.sceneItemId;
    if (typeof id !== "number") return { status: notFoundStatus(target) };
    const transform = await obs.getSceneItemTransform(target, id);
    if (!transform) return { status: TRANSFORM_FAILED_STATUS };
    const read = (copy: ChatViewerSettings) => positionFromTransform(transform, copy.overlay);
    if (scene)
      return { status: sceneFetchedStatus(scene), apply: (copy) => withScenePosition(copy, scene, read(copy)) };
    return { status: commonFetchedStatus(target), apply: (copy) => withCommonPosition(copy, read(copy)) };
  } catch (error) {
    console.error("Failed to fetch transform from OBS:", error);
    return { status: FETCH_ERROR_STATUS };
  }
}
