// Wires the scene-following player to the page: native commands and events,
// the scene and settings window events, the library, and the playing title.
import { useEffect, useRef, useState, useSyncExternalStore } from "react";
import { onWindowEvent, sendWindowEvent } from "../../events";
import { readStoredSetting } from "../../settings/keys";
import { settingsStore } from "../../settings/settingsStore";
import { invokeCommand } from "../../shell/commands";
import { useNativeEvent } from "../../shell/useNativeEvent";
import { loadTrackItems } from "../listing";
import type { TrackData } from "../trackData";
import { useTrack } from "../TrackProvider";
import { randomDraw } from "./rules";
import { ScenePlayer } from "./scenePlayer";
import { playingTitle } from "./playingTitle";
import { statusTitle } from "./statusTitle";

export function useScenePlayer() {
  const { trackData, updateSceneAssignment } = useTrack();
  const library = useRef<TrackData>(trackData);
  library.current = trackData;
  const assign = useRef(updateSceneAssignment);
  assign.current = updateSceneAssignment;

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
      }),
  );
  const view = useSyncExternalStore(player.subscribe, player.getView, player.getView);

  useNativeEvent("bgm-meter-update", (report) => player.meterReport(report), "Failed to setup bgm meter listener");
  useNativeEvent("bgm-play-error", (payload) => player.playError(payload), "Failed to setup bgm play error listener");

  useEffect(() => onWindowEvent("scene-change", (scene) => void player.sceneChanged(String(scene ?? ""))), [player]);

  useEffect(() => {
    let mounted = true;
    const load = async () => {
      try {
        const store = await settingsStore();
        const introAutoSwitch = await readStoredSetting(store, "introAutoSwitch");
        const outroAutoStop = await readStoredSetting(store, "outroAutoStop");
        if (!mounted) return;
        if (introAutoSwitch !== undefined) player.setAutomations({ introAutoSwitch });
        if (outroAutoStop !== undefined) player.setAutomations({ outroAutoStop });
      } catch {
        // Unreadable settings leave the automations as they were.
      }
    };
    void load();
    const stop = onWindowEvent("settings-updated", () => void load());
    return () => {
      mounted = false;
      stop();
    };
  }, [player]);

  useEffect(() => player.libraryChanged(), [player, trackData.sceneAssignments]);

  useEffect(
    () => playingTitle.set(statusTitle(view.currentTrack, view.isPlaying, trackData.songs)),
    [view.currentTrack, view.isPlaying, trackData.songs],
  );

  return { player, view };
}
