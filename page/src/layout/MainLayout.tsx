import { useState } from "react";
import ChatViewer from "../chat/ChatViewer";
import StreamMixer from "../mixer/StreamMixer";
import BgmPlayer from "../music/BgmPlayer";
import { useTrack } from "../music/TrackProvider";
import { useOBS, useObsState } from "../obs/OBSProvider";
import { hasEnabledPreset, mainSceneOf, TILE_SCENES } from "../scenes";
import SceneSettingsModal from "../sceneSettings/SceneSettingsModal";
import SettingsModal from "../settings/SettingsModal";
import { useSetting, useSettingsStore } from "../settings/useSetting";
import BgmStatusCell from "./BgmStatusCell";
import CornerHandles from "./CornerHandles";
import Header from "./Header";
import PartBoundary from "./PartBoundary";
import { switchPlatform } from "./platformSwitch";
import PreviewCanvas from "./PreviewCanvas";
import SceneTile from "./SceneTile";
import StatusCells from "./StatusCells";
import StreamButtons from "./StreamButtons";
import SyncControl from "./SyncControl";
import Tabs from "./Tabs";
import TitleBar from "./TitleBar";
import { useFirstLoad } from "./useFirstLoad";
import { useObsLaunch } from "./useObsLaunch";
import { useSceneSelection } from "./useSceneSelection";
import { useWindowFrame } from "./useWindowFrame";

const FRAME =
  "relative flex h-screen w-screen select-none flex-col overflow-hidden " +
  "rounded-lg border border-edge bg-app text-slate-100";

// The three tab panels take no props and follow their own state: made once,
// they are left alone when the window renders a new scene or status.
const PANELS = { mixer: <StreamMixer />, player: <BgmPlayer />, chat: <ChatViewer /> };

// The page's one screen: frame, header, preview, scene tiles, OBS status and
// the three tabs. It only lays them out; the behaviour sits in the hooks.
export default function MainLayout() {
  const obs = useOBS();
  const isConnected = useObsState("isConnected");
  const currentScene = useObsState("currentScene");
  const { sceneAssignments } = useTrack().trackData;
  const frame = useWindowFrame();
  useFirstLoad();
  const settings = useSettingsStore();
  const platform = useSetting("activePlatform");
  const studioUrl = useSetting("youtubeStudioUrl");
  const hotkey = useSetting("obsHotkey");
  const presets = useSetting("mixerPresets");
  const thumbnails = useSetting("sceneThumbnails");
  const scenes = useSceneSelection({ isConnected, currentScene, setScene: obs.setScene }, platform);
  const { launch, launchOrConnect } = useObsLaunch(hotkey, obs.reconnect);
  const [settingsOpen, setSettingsOpen] = useState<{ highlightIp: boolean } | null>(null);
  const [sceneSettingsFor, setSceneSettingsFor] = useState<string | null>(null);
  const { localScene, pendingScene, selectScene } = scenes;

  const main = mainSceneOf(platform);
  const tileProps = (id: string) => ({
    hasMusic: Object.hasOwn(sceneAssignments, id),
    hasPreset: hasEnabledPreset(presets[id]),
    thumbnail: thumbnails[id] || undefined,
    onContextMenu: () => setSceneSettingsFor(id),
  });

  return (
    <div className={FRAME} onContextMenu={(e) => e.preventDefault()}>
      <PartBoundary part="TITLE BAR">
        <TitleBar portrait={frame.portrait} onMaximize={frame.toggleMaximize} onMouseDown={frame.onTitleBarMouseDown} />
      </PartBoundary>
      <PartBoundary part="HEADER">
        <Header
          platform={platform}
          studioUrl={studioUrl}
          onPlatform={(next) => switchPlatform(next, { settings, followPlatform: scenes.followPlatform })}
          onSettings={() => setSettingsOpen({ highlightIp: false })}
        />
      </PartBoundary>
      <div className="no-scrollbar flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto p-4">
        {/* Below 768 px the status column goes under the preview, at full width. */}
        <div className="grid grid-cols-12 gap-3">
          <div className="col-span-12 md:col-span-8">
            <PartBoundary part="PREVIEW">
              <PreviewCanvas />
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
                isConnected={isConnected}
                hasHotkey={Boolean(hotkey)}
                busy={launch.busy}
                status={launch.status}
                showHint={launch.hint}
                onLaunch={launchOrConnect}
                onHint={() => setSettingsOpen({ highlightIp: true })}
              />
            </PartBoundary>
            <PartBoundary part="STATUS">
              <StatusCells />
            </PartBoundary>
            <BgmStatusCell />
            <PartBoundary part="STREAM">
              <StreamButtons onRecord={() => void obs.toggleRecord()} />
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
          <Tabs panels={PANELS} />
        </PartBoundary>
      </div>
      {!frame.maximized && <CornerHandles onStart={frame.startCornerResize} />}
      {settingsOpen && (
        <PartBoundary part="SETTINGS">
          <SettingsModal highlightIp={settingsOpen.highlightIp} onClose={() => setSettingsOpen(null)} />
        </PartBoundary>
      )}
      {sceneSettingsFor && (
        <PartBoundary part="SCENE SETTINGS">
          <SceneSettingsModal sceneName={sceneSettingsFor} onClose={() => setSceneSettingsFor(null)} />
        </PartBoundary>
      )}
    </div>
  );
}
