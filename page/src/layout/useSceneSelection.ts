// The scene the window shows as active: OBS's program scene while connected,
// the clicked one while offline; tile clicks, scene requests and the pressed
// look of a click that OBS has not confirmed yet.
import { useCallback, useEffect, useRef, useState } from "react";
import { onWindowEvent, sendWindowEvent } from "../events";
import type { Platform } from "../settings/keys";
import type { ObsContextValue } from "../obs/OBSProvider";
import { isMainScene, mainSceneOf, sceneAfterObsLoss, sceneForClick, sceneForRequest } from "../scenes";
import { useLatest } from "../ui/useLatest";
import { PendingScene } from "./pendingScene";

type SceneObs = Pick<ObsContextValue, "isConnected" | "currentScene" | "setScene">;

export function useSceneSelection(obs: SceneObs, platform: Platform) {
  const [localScene, setLocalScene] = useState("");
  const lastForwarded = useRef("");
  const connected = useLatest(obs.isConnected);
  const [pendingScene, setPendingScene] = useState("");
  const [pending] = useState(() => new PendingScene(setPendingScene));

  // A reported program scene or a dropped link ends the pressed look of a click.
  useEffect(() => pending.end(), [pending, obs.currentScene, obs.isConnected]);
  useEffect(() => () => pending.end(), [pending]);

  // OBS's program scene becomes the local scene and a scene-change. The link
  // empties the scene at each connect until OBS tells it: the same scene
  // after a reconnect lights its tile again but sends no second scene-change.
  useEffect(() => {
    if (!obs.isConnected || !obs.currentScene) return;
    const id = obs.currentScene.toLowerCase();
    setLocalScene(id);
    if (id === lastForwarded.current) return;
    lastForwarded.current = id;
    sendWindowEvent("scene-change", id);
  }, [obs.currentScene, obs.isConnected]);

  // OBS gone: its scene is no longer live.
  useEffect(() => {
    if (obs.isConnected) return;
    setLocalScene((local) => sceneAfterObsLoss(local, lastForwarded.current));
  }, [obs.isConnected]);

  const { setScene } = obs;
  const goTo = useCallback(
    (target: string) => {
      if (connected.current) {
        pending.begin(target);
        void setScene(target.toUpperCase());
      } else {
        setLocalScene(target);
        sendWindowEvent("scene-change", target);
      }
    },
    [setScene, pending, connected],
  );

  useEffect(
    () => onWindowEvent("request-scene-change", (detail) => goTo(sceneForRequest(String(detail), platform))),
    [goTo, platform],
  );

  const selectScene = (name: string) => goTo(sceneForClick(name, platform, localScene));

  // After a platform switch the main scene follows the new platform.
  const followPlatform = (next: Platform) => {
    if (!isMainScene(localScene)) return;
    const main = mainSceneOf(next);
    setLocalScene(main);
    if (connected.current) void setScene(main.toUpperCase());
    else sendWindowEvent("scene-change", main);
  };

  return { localScene, pendingScene, selectScene, followPlatform };
}
