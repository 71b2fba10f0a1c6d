// Wires the scene-following player to the page: native commands and events,
// the scene window event, the automation settings, the library, and the playing title.
import { useEffect, useState, useSyncExternalStore } from "react";
import { onWindowEvent, sendWindowEvent } from "../../events";
import { useSettingsStore } from "../../settings/useSetting";
import { invokeCommand } from "../../shell/commands";
import { useNativeEvent } from "../../shell/useNativeEvent";
import { loadTrackItems } from "../listing";
import { useTrack } from "../TrackProvider";
import { useLatest } from "../../ui/useLatest";
import { randomDraw } from "./rules";
import { ScenePlayer } from "./scenePlayer";
import { ScenesBeforeRead } from "./scenesBeforeRead";
import { playingTitle } from "./playingTitle";
import { statusTitle } from "./statusTitle";

// `meterPeriodMs`: how often the meter reports are needed, when less often
// than they come (nothing on screen shows the levels).
export function useScenePlayer(meterPeriodMs?: number) {
  const { trackData, isRead, updateSceneAssignment } = useTrack();
  const library = useLatest(trackData);
  const assign = useLatest(updateSceneAssignment);

  const [player] = useState(
    () =>
      new ScenePlayer({
        readDuration: (path) => invokeCommand("read_audio_metadata", { path }),
        play: (args) => invokeCommand("play_bgm", args),
        stop: () => invokeCommand("stop_bgm"),
        fadeOutStop: (fadeOutSecs) => invokeCommand("fade_out_stop", { fadeOutSecs }),
        loadTracks: (paths) =>
          loadTrackItems(paths, { readTags: (path) => invokeCommand("read_audio_metadata", { path }) }),
        library: () => library.current,
        updateSceneAssignment: (scene, assignment) => assign.current(scene, assignment),
        sendWindowEvent,
        now: () => performance.now(),
        draw: randomDraw,
        setTimeout: (run, ms) => window.setTimeout(run, ms),
        clearTimeout: (timer) => window.clearTimeout(timer as number),
        afterDelivery: (run) => queueMicrotask(run),
      }),
  );
  const view = useSyncExternalStore(player.subscribe, player.getView, player.getView);

  useNativeEvent(
    "bgm-meter-update",
    (report) => player.meterReport(report),
    "Failed to setup bgm meter listener",
    meterPeriodMs,
  );
  useNativeEvent("bgm-play-error", (payload) => player.playError(payload), "Failed to setup bgm play error listener");

  const [scenes] = useState(() => new ScenesBeforeRead((scene) => void player.sceneChanged(scene)));
  useEffect(() => onWindowEvent("scene-change", (scene) => scenes.scene(String(scene ?? ""))), [scenes]);
  // After the commit that holds the read library, which the player reads.
  useEffect(() => {
    if (isRead) scenes.libraryRead();
  }, [scenes, isRead]);

  // The automations follow the stored flags; an unset flag leaves its automation as it was.
  const settings = useSettingsStore();
  useEffect(() => {
    const apply = () => {
      const introAutoSwitch = settings.stored("introAutoSwitch");
      const outroAutoStop = settings.stored("outroAutoStop");
      if (introAutoSwitch !== undefined) player.setAutomations({ introAutoSwitch });
      if (outroAutoStop !== undefined) player.setAutomations({ outroAutoStop });
    };
    apply();
    const stops = [settings.subscribe("introAutoSwitch", apply), settings.subscribe("outroAutoStop", apply)];
    return () => stops.forEach((stop) => stop());
  }, [player, settings]);

  useEffect(() => player.libraryChanged(), [player, trackData.sceneAssignments]);

  useEffect(
    () => playingTitle.set(statusTitle(view.currentTrack, view.isPlaying, trackData.songs)),
    [view.currentTrack, view.isPlaying, trackData.songs],
  );

  return { player, view };
}
