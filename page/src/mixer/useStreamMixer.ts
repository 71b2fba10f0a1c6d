// Wires the mixer's decisions to the page: the OBS link, the window events,
// the music engine's meter, the settings file and the tab's notice slot.
import { useEffect, useState } from "react";
import type { NoticeSlot } from "../golive/noticeSlot";
import { onWindowEvent, sendWindowEvent } from "../events";
import { useOBS, useObsState } from "../obs/OBSProvider";
import { useSettingsStore } from "../settings/useSetting";
import { useNativeEvent } from "../shell/useNativeEvent";
import { MixerController, NOTICE_MS } from "./mixer";
import { DomStripPainter } from "./painter";
import { useLatest } from "../ui/useLatest";
import { UNSEEN_METER_PERIOD_MS } from "../music/playback/meterPeriod";

// `inSight`: the strips are on screen; out of sight the music strip's
// levels are needed no more often than the player needs them.
export function useStreamMixer(notices: NoticeSlot, inSight: boolean) {
  const obs = useOBS();
  const isConnected = useObsState("isConnected");
  const audioInputs = useObsState("audioInputs");
  const latestObs = useLatest(obs);
  const settings = useSettingsStore();
  const [painter] = useState(() => new DomStripPainter());
  const [mixer] = useState(
    () =>
      new MixerController({
        obs: () => latestObs.current,
        settings: () => settings.loaded(),
        sendWindowEvent,
        painter,
        now: () => performance.now(),
        notify: (text) => notices.show(text, NOTICE_MS),
        onChange: (next) => setState(next),
      }),
  );
  const [state, setState] = useState(() => mixer.current);

  useEffect(() => {
    void mixer.load();
    const removals = [
      onWindowEvent("scene-change", (scene) => mixer.applyScenePreset(String(scene ?? ""))),
      onWindowEvent("obs-volume-changed", (data) => mixer.onObsVolumeChanged(data)),
      onWindowEvent("obs-mute-changed", (data) => mixer.onObsMuteChanged(data)),
      onWindowEvent("obs-volume-meters", (inputs) => mixer.onObsMeters(inputs)),
      onWindowEvent("bgm-volume-change", (detail) => mixer.onBgmVolumeChange(detail)),
      onWindowEvent("bgm-mute-change", (detail) => mixer.onBgmMuteChange(detail)),
      onWindowEvent("request-save-mixer-preset", (scene) => void mixer.savePreset(String(scene ?? ""))),
      onWindowEvent("request-clear-mixer-preset", (scene) => void mixer.clearPreset(String(scene ?? ""))),
    ];
    return () => {
      for (const remove of removals) remove();
      painter.dispose();
    };
  }, [mixer, painter]);

  useNativeEvent(
    "bgm-meter-update",
    ({ l, r }) => mixer.onBgmMeter(l, r),
    "Failed to setup bgm meter listener in StreamMixer:",
    inSight ? undefined : UNSEEN_METER_PERIOD_MS,
  );

  // The mixer decides which of these changes assigns the strips again.
  useEffect(() => mixer.followObs(audioInputs, isConnected), [mixer, audioInputs, isConnected, state.presetSceneId]);

  return { state, mixer, painter, audioInputs };
}
