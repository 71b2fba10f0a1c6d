// The go-live flow inside React: the active platform, the flow's
// state, and the window events that reach it. The flow lives as long as the
// tab, so its dialogs and a running detection outlast tab changes.
import { useEffect, useState } from "react";
import { onWindowEvent, sendWindowEvent } from "../events";
import { useOBS, useObsState } from "../obs/OBSProvider";
import { useProfile } from "../profiles/ProfileProvider";
import { useSetting } from "../settings/useSetting";
import { useLatest } from "../ui/useLatest";
import { invokeCommand } from "../shell/commands";
import { readTwitchSettings } from "../twitch/twitchSettings";
import type { NoticeSlot } from "./noticeSlot";
import { GoLiveFlow, INITIAL_GO_LIVE_STATE, type GoLiveDeps, type GoLiveState, type GoLiveView } from "./goLiveFlow";

export function useGoLive(notices: NoticeSlot) {
  const obs = useOBS();
  const isStreaming = useObsState("isStreaming");
  const profiles = useProfile();
  const platform = useSetting("activePlatform");
  const [state, setState] = useState<GoLiveState>(INITIAL_GO_LIVE_STATE);
  const activeProfile = profiles.profiles.find((p) => p.id === profiles.activeProfileId);
  const view: GoLiveView = {
    platform,
    isStreaming,
    activeProfileId: profiles.activeProfileId,
    activeProfile,
  };

  // The flow reads what the latest render showed, with the latest operations.
  const latest = useLatest({ view, obs, profiles, notices });

  const [flow] = useState(() => {
    const deps: GoLiveDeps = {
      view: () => latest.current.view,
      obs: {
        toggleStream: () => latest.current.obs.toggleStream(),
        stopStream: () => latest.current.obs.stopStream(),
        setStreamSettings: (server, key) => latest.current.obs.setStreamSettings(server, key),
      },
      updateProfile: (id, fields) => latest.current.profiles.updateProfile(id, fields),
      deleteProfile: (id) => latest.current.profiles.deleteProfile(id),
      readTwitchSettings: () => readTwitchSettings(),
      detectLiveVideoId: (channelUrl) => invokeCommand("detect_live_video_id", { channelUrl }),
      sendStreamCleanup: () => sendWindowEvent("stream-cleanup"),
      notify: (text, ms) => latest.current.notices.show(text, ms),
      onChange: (patch) => setState((old) => ({ ...old, ...patch })),
    };
    return new GoLiveFlow(deps);
  });

  useEffect(() => {
    flow.start();
    const removeToggleListener = onWindowEvent("request-stream-toggle", () => void flow.handleStreamToggleRequest());
    const removeStopListener = onWindowEvent("request-stream-stop", () => void flow.handleStreamStopRequest());
    return () => {
      removeToggleListener();
      removeStopListener();
      flow.dispose();
    };
  }, [flow]);

  return { view, state, flow };
}
