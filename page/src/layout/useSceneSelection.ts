// The scene the window shows as active: OBS's program scene while connected,
// the clicked one while offline; tile clicks, scene requests and the pressed
// look of a click that OBS has not confirmed yet.
import { useCallback, useEffect, useRef, useState } from "react";
import { onWindowEvent, sendWindowEvent } from "../events";
import type { Platform } from "../settings/keys";
import { useObsStore, type ObsContextValue } from "../obs/OBSProvider";
import { isMainScene, mainSceneOf, sceneAfterObsLoss, sceneForClick, sceneForRequest } from "../scenes";
import { useLatest } from "../ui/useLatest";
import { PendingScene } from "./pendingScene";
import { forwardProgramScene } from "./programScene";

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

  // OBS's program scene becomes a scene-change as soon as the link has it.
  const store = useObsStore();
  useEffect(() => forwardProgramScene(store, lastForwarded, (id) => sendWindowEvent("scene-change", id)), [store]);

  // And it becomes the local scene, which lights its tile.
  useEffect(() => {
    if (obs.isConnected && obs.currentScene) setLocalScene(obs.currentScene.toLowerCase());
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
