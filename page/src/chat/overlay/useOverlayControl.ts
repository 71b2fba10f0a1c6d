// The overlay half of the chat viewer: ON/OFF, the settings dialog, the
// synchronisation with OBS and the clean-up at the end of a stream.
import { createElement, useCallback, useEffect, useMemo, useState } from "react";
import { onWindowEvent } from "../../events";
import { useOBS, useObsState, type ObsContextValue } from "../../obs/OBSProvider";
import type { ChatViewerSettings } from "../../settings/keys";
import { useSettingsStore } from "../../settings/useSetting";
import { invokeCommand } from "../../shell/commands";
import { open as openDialog } from "../../shell/dialog";
import { readTextFile } from "../../shell/fs";
import { useLatest } from "../../ui/useLatest";
import { storeChatSettings } from "../chatSettings";
import type { ChatViewerShared, OverlayControl } from "../shared";
import { fetchOverlayPositionFromObs } from "./fetchPosition";
import OverlaySettingsDialog from "./OverlaySettingsDialog";
import { canSync, OverlayTasks, type SyncContext } from "./overlaySync";
import { handleStreamCleanup } from "./streamCleanup";
import { browseTemplate } from "./templateChoice";
import { useTimedStatus } from "./timedStatus";

const OVERLAY_STATUS_MS = 2000;
const DIALOG_STATUS_MS = 3000;

const pickHtmlFile = () =>
  openDialog({ multiple: false, directory: false, filters: [{ name: "HTML Files", extensions: ["html", "htm"] }] });

function syncContextOf(
  obs: Pick<ObsContextValue, "isConnected" | "currentScene">,
  shared: ChatViewerShared,
): SyncContext {
  return {
    isConnected: obs.isConnected,
    currentScene: obs.currentScene,
    platform: shared.platform,
    chatUrl: shared.chatUrl,
    streamUrl: shared.streamUrl,
  };
}

export function useOverlayControl(shared: ChatViewerShared): OverlayControl {
  const control = useOBS();
  const isConnected = useObsState("isConnected");
  const currentScene = useObsState("currentScene");
  const store = useSettingsStore();
  // The requests with the two members the overlay follows, as of this render.
  const obs = useMemo(() => ({ ...control, isConnected, currentScene }), [control, isConnected, currentScene]);
  const latest = useLatest({ obs, shared });
  const [status, showStatus] = useTimedStatus(OVERLAY_STATUS_MS);
  const [dialogStatus, showDialogStatus] = useTimedStatus(DIALOG_STATUS_MS);
  const [copy, setCopy] = useState<ChatViewerSettings | null>(null);
  const [sceneNames, setSceneNames] = useState<string[]>([]);

  const [tasks] = useState(
    () =>
      new OverlayTasks({
        obs: () => latest.current.obs,
        context: () => syncContextOf(latest.current.obs, latest.current.shared),
        generateOverlayHtml: (templatePath, videoId) =>
          invokeCommand("generate_overlay_html", { templatePath, videoId }),
        showStatus,
      }),
  );

  // Every scene change, connect and change of the followed chat puts the
  // overlay in place again while it is on; never with a refresh.
  useEffect(() => {
    const { obs, shared } = latest.current;
    const settings = shared.latestSettings();
    if (settings.overlay.enabled && canSync(syncContextOf(obs, shared))) void tasks.sync(settings);
  }, [obs.currentScene, obs.isConnected, shared.chatUrl, shared.platform, tasks, latest]);

  useEffect(
    () =>
      onWindowEvent("stream-cleanup", () => {
        void tasks.run(() =>
          handleStreamCleanup({
            latestSettings: () => latest.current.shared.latestSettings(),
            storeSettings: (settings) => storeChatSettings(store, settings),
            obs: () => latest.current.obs,
          }),
        );
      }),
    [tasks, store],
  );

  const openOverlaySettings = useCallback(async () => {
    const { obs, shared } = latest.current;
    const working = shared.latestSettings();
    if (obs.isConnected) setSceneNames(await obs.getSceneList());
    setCopy(working);
  }, []);

  const toggleOverlay = useCallback(async () => {
    const settings = latest.current.shared.latestSettings();
    if (!settings.overlay.templatePath) return openOverlaySettings();
    const next = { ...settings, overlay: { ...settings.overlay, enabled: !settings.overlay.enabled } };
    await latest.current.shared.saveChatSettings(next);
    void tasks.sync(next);
  }, [openOverlaySettings, tasks]);

  const dialogActions = useMemo(
    () => ({
      edit: (change: (copy: ChatViewerSettings) => ChatViewerSettings) => setCopy((c) => c && change(c)),
      close: () => setCopy(null),
      browse: async () => {
        const choice = await browseTemplate({ pickHtmlFile, readTextFile });
        if (!choice) return;
        setCopy(
          (c) =>
            c && {
              ...c,
              overlay: { ...c.overlay, templatePath: choice.path, width: choice.width ?? c.overlay.width },
            },
        );
      },
      fetchPosition: async (scene?: string) => {
        const result = await fetchOverlayPositionFromObs(latest.current.obs, scene);
        if (result.apply) setCopy((c) => c && result.apply!(c));
        showDialogStatus(result.status);
      },
      saveAndApply: async (working: ChatViewerSettings) => {
        await latest.current.shared.saveChatSettings(working);
        if (working.overlay.enabled) void tasks.sync(working, true);
        setCopy(null);
      },
    }),
    [showDialogStatus, tasks],
  );

  const dialog =
    copy &&
    createElement(OverlaySettingsDialog, {
      copy,
      sceneNames,
      isConnected: obs.isConnected,
      status: dialogStatus,
      actions: dialogActions,
    });
  return {
    status,
    toggleOverlay: () => void toggleOverlay(),
    openOverlaySettings: () => void openOverlaySettings(),
    dialog,
  };
}
