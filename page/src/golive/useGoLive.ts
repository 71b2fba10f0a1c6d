// The go-live flow inside React: the platform as this tab knows it, the flow's
// state, and the window events that reach it. The flow lives as long as the
// tab, so its dialogs and a running detection outlast tab changes.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { onWindowEvent, sendWindowEvent, type Platform } from "../events";
import { useOBS, useObsState } from "../obs/OBSProvider";
import { useProfile } from "../profiles/ProfileProvider";
import { readStoredSetting } from "../settings/keys";
import { settingsStore } from "../settings/settingsStore";
import { invokeCommand } from "../shell/commands";
import { readTwitchSettings } from "../twitch/twitchSettings";
import type { NoticeSlot } from "./noticeSlot";
import { GoLiveFlow, INITIAL_GO_LIVE_STATE, type GoLiveDeps, type GoLiveState, type GoLiveView } from "./goLiveFlow";

// activePlatform once at creation; platform-change afterwards.
function usePlatform(): Platform {
  const [platform, setPlatform] = useState<Platform>("youtube");
  useEffect(() => {
    let mounted = true;
    settingsStore()
      .then((store) => readStoredSetting(store, "activePlatform"))
      .then((stored) => {
        if (mounted && stored) setPlatform(stored);
      })
      .catch((error: unknown) => console.error("Failed to load activePlatform in StreamMixer", error));
    const removePlatformListener = onWindowEvent("platform-change", setPlatform);
    return () => {
      mounted = false;
      removePlatformListener();
    };
  }, []);
  return platform;
}

export function useGoLive(notices: NoticeSlot) {
  const obs = useOBS();
  const isStreaming = useObsState("isStreaming");
  const profiles = useProfile();
  const platform = usePlatform();
  const [state, setState] = useState<GoLiveState>(INITIAL_GO_LIVE_STATE);
  const activeProfile = profiles.profiles.find((p) => p.id === profiles.activeProfileId);
  const view: GoLiveView = {
    platform,
    isStreaming,
    activeProfileId: profiles.activeProfileId,
    activeProfile,
  };

  // The flow reads what the latest render showed, with the latest operations.
  const latest = useRef({ view, obs, profiles });
  useLayoutEffect(() => {
    latest.current = { view, obs, profiles };
  });

  const flow = useRef<GoLiveFlow | null>(null);
  useEffect(() => {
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
      notify: (text, ms) => notices.show(text, ms),
      onChange: (patch) => setState((old) => ({ ...old, ...patch })),
    };
    const current = new GoLiveFlow(deps);
    flow.current = current;
    const removeToggleListener = onWindowEvent("request-stream-toggle", () => void current.handleStreamToggleRequest());
    const removeStopListener = onWindowEvent("request-stream-stop", () => void current.handleStreamStopRequest());
    return () => {
      removeToggleListener();
      removeStopListener();
      current.dispose();
      if (flow.current === current) flow.current = null;
    };
  }, [notices]);

  return { view, state, flow };
}
