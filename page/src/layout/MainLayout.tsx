import { useCallback, useEffect, useRef, useState } from "react";
import { onWindowEvent, sendWindowEvent, type Platform } from "../events";
import { useOBS } from "../obs/OBSProvider";
import {
  hasEnabledPreset,
  isMainScene,
  mainSceneOf,
  sceneAfterObsLoss,
  sceneForClick,
  sceneForRequest,
  TILE_SCENES,
} from "../scenes";
import SettingsModal from "../settings/SettingsModal";
import { settingsStore } from "../settings/settingsStore";
import { invoke } from "../shell/core";
import CornerHandles from "./CornerHandles";
import Header from "./Header";
import { launchOrConnectObs } from "./launch";
import { PendingScene } from "./pendingScene";
import PartBoundary from "./PartBoundary";
import PreviewCanvas from "./PreviewCanvas";
import SceneTile from "./SceneTile";
import StatusCells from "./StatusCells";
import { micMeterWidth, statusView } from "./status";
import StreamButtons from "./StreamButtons";
import SyncControl from "./SyncControl";
import Tabs from "./Tabs";
import TitleBar from "./TitleBar";
import { useAppData } from "./useAppData";
import { useWindowFrame } from "./useWindowFrame";

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

// The page's one screen: frame, header, preview, scene tiles, OBS status and
// the three tabs.
export default function MainLayout() {
  const obs = useOBS();
  const frame = useWindowFrame();
  const [data, setData] = useAppData();
  const platform: Platform = data.platform ?? "youtube";
  const [localScene, setLocalScene] = useState("");
  const lastForwarded = useRef("");
  const [launch, setLaunch] = useState({ busy: false, status: "", hint: false });
  const [settingsOpen, setSettingsOpen] = useState<{ highlightIp: boolean } | null>(null);
  const micBar = useRef<HTMLDivElement>(null);
  const connected = useRef(obs.isConnected);
  connected.current = obs.isConnected;
  const [pendingScene, setPendingScene] = useState("");
  const pending = useRef<PendingScene | null>(null);
  pending.current ??= new PendingScene(setPendingScene);

  // A reported program scene or a dropped link ends the pressed look of a click.
  useEffect(() => pending.current?.end(), [obs.currentScene, obs.isConnected]);
  useEffect(() => () => pending.current?.end(), []);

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

  // OBS gone: its scene and its levels are no longer live.
  useEffect(() => {
    if (obs.isConnected) return;
    setLocalScene((local) => sceneAfterObsLoss(local, lastForwarded.current));
    if (micBar.current) micBar.current.style.width = "0%";
  }, [obs.isConnected]);

  const goTo = useCallback(
    (target: string) => {
      if (connected.current) {
        pending.current?.begin(target);
        void obs.setScene(target.toUpperCase());
      } else {
        setLocalScene(target);
        sendWindowEvent("scene-change", target);
      }
    },
    [obs],
  );

  const selectScene = (name: string) => goTo(sceneForClick(name, platform, localScene));

  useEffect(() => onWindowEvent("request-scene-change", (detail) => goTo(sceneForRequest(String(detail), platform))), [goTo, platform]);

  useEffect(() => {
    return onWindowEvent("obs-volume-meters", (inputs) => {
      if (!connected.current || !micBar.current) return;
      const mic = inputs?.find((input) => input.inputName === "Mic/Aux");
      if (!mic) return;
      micBar.current.style.width = `${micMeterWidth(mic.inputLevelsMul, obs.obsStats.micActive)}%`;
    });
  }, [obs.obsStats.micActive]);

  const switchPlatform = async (next: Platform) => {
    setData((old) => ({ ...old, platform: next }));
    try {
      const store = await settingsStore();
      await store.set("activePlatform", next);
      await store.save();
    } catch (error) {
      console.error("Failed to save activePlatform", error);
    }
    sendWindowEvent("platform-change", next);
    if (isMainScene(localScene)) {
      const main = mainSceneOf(next);
      setLocalScene(main);
      if (connected.current) void obs.setScene(main.toUpperCase());
      else sendWindowEvent("scene-change", main);
    }
  };

  const launchOrConnect = async () => {
    if (launch.busy) return;
    setLaunch({ busy: true, status: "", hint: false });
    await launchOrConnectObs(data.hotkey, {
      reconnect: obs.reconnect,
      triggerHotkey: (hotkey) => invoke("trigger_obs_startup_hotkey", { hotkey }),
      isObsRunning: () => invoke<boolean>("is_obs_process_running"),
      sleep,
      setStatus: (status) => setLaunch((old) => ({ ...old, status })),
      showAddressHint: () => setLaunch((old) => ({ ...old, hint: true })),
    });
    setLaunch((old) => ({ ...old, busy: false, status: "" }));
  };

  const main = mainSceneOf(platform);
  const status = statusView(obs);
  const tileProps = (id: string) => ({
    hasMusic: false,
    hasPreset: hasEnabledPreset(data.presets[id]),
    thumbnail: data.thumbnails[id] || undefined,
    onContextMenu: () => {},
  });

  return (
    <div
      className="relative flex h-screen w-screen select-none flex-col overflow-hidden rounded-lg border border-edge bg-app text-slate-100"
      onContextMenu={(e) => e.preventDefault()}
    >
      <PartBoundary part="TITLE BAR">
        <TitleBar portrait={frame.portrait} onMaximize={frame.toggleMaximize} onMouseDown={frame.onTitleBarMouseDown} />
      </PartBoundary>
      <PartBoundary part="HEADER">
        <Header
          platform={platform}
          studioUrl={data.studioUrl}
          onPlatform={switchPlatform}
          onSettings={() => setSettingsOpen({ highlightIp: false })}
        />
      </PartBoundary>
      <div className="no-scrollbar flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto p-4">
        {/* Below 768 px the status column goes under the preview, at full width. */}
        <div className="grid grid-cols-12 gap-3">
          <div className="col-span-12 md:col-span-8">
            <PartBoundary part="PREVIEW">
              <PreviewCanvas isConnected={obs.isConnected} image={obs.previewImage} />
            </PartBoundary>
          </div>
          <div className="no-scrollbar col-span-12 flex min-w-0 flex-col gap-2 overflow-y-auto md:col-span-4">
            <PartBoundary part="MAIN">
              <SceneTile
                label="MAIN"
                badge={main.toUpperCase()}
                active={localScene === main || localScene === "main"}
                pending={pendingScene === main}
                className="h-[90px] max-h-[140px] min-h-[90px]"
                onClick={() => selectScene("main")}
                {...tileProps(main)}
              />
            </PartBoundary>
            <PartBoundary part="SYNC">
              <SyncControl
                isConnected={obs.isConnected}
                hasHotkey={Boolean(data.hotkey)}
                busy={launch.busy}
                status={launch.status}
                showHint={launch.hint}
                onLaunch={launchOrConnect}
                onHint={() => setSettingsOpen({ highlightIp: true })}
              />
            </PartBoundary>
            <PartBoundary part="STATUS">
              <StatusCells ref={micBar} view={status} />
            </PartBoundary>
            <div className="rounded border border-edge bg-panel px-2 py-1">
              <div className="text-[9px] font-bold tracking-widest text-slate-500">BGM PLAYING</div>
              <span id="status-bgm-title" className="block truncate text-xs text-slate-500">
                NO BGM SELECTED
              </span>
            </div>
            <PartBoundary part="STREAM">
              <StreamButtons
                isStreaming={status.streaming}
                isRecording={status.recording}
                onRecord={() => void obs.toggleRecord()}
              />
            </PartBoundary>
          </div>
        </div>
        <PartBoundary part="SCENES">
          <div className="grid grid-cols-2 gap-3 sm:grid-cols-4">
            {TILE_SCENES.map((id) => (
              <SceneTile
                key={id}
                label={id.toUpperCase()}
                active={localScene === id}
                pending={pendingScene === id}
                className="aspect-video"
                onClick={() => selectScene(id)}
                {...tileProps(id)}
              />
            ))}
          </div>
        </PartBoundary>
        <PartBoundary part="TABS">
          <Tabs panels={{ mixer: null, player: null, chat: null }} />
        </PartBoundary>
      </div>
      {!frame.maximized && <CornerHandles onStart={frame.startCornerResize} />}
      {settingsOpen && (
        <PartBoundary part="SETTINGS">
          <SettingsModal highlightIp={settingsOpen.highlightIp} onClose={() => setSettingsOpen(null)} />
        </PartBoundary>
      )}
    </div>
  );
}
