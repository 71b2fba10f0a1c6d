// The PLAYER tab: the transport bar, the music browser (the sidebar, the
// track cards, their menus, drag and drop, the track editor) and the master
// section.
import { useCallback, useMemo, useRef, useState } from "react";
import { useShownOnScreen } from "../layout/shownOnScreen";
import { invokeCommand } from "../shell/commands";
import { useLatest } from "../ui/useLatest";
import * as actions from "./browserActions";
import {
  displayArtist,
  displayTitle,
  MEMO_CLASSES,
  movedForDrop,
  sceneBadgeOf,
  scenesNaming,
  withNewPlaylist,
} from "./browserRules";
import { EditorGain } from "./editorGain";
import MusicSidebar from "./MusicSidebar";
import { PlaylistMenu, SongMenu } from "./MusicMenus";
import { isLive, type PlayerPort } from "./player";
import TrackCard from "./TrackCard";
import type { TrackItem } from "./trackData";
import { useTrack } from "./TrackProvider";
import TrackEditor from "./TrackEditor";
import { useListing } from "./useListing";
import { useMusicSettings } from "./useMusicSettings";
import MasterSection from "./playback/MasterSection";
import TransportBar from "./playback/TransportBar";
import { useMasterControl } from "./playback/useMasterControl";
import { usePlaybackFrames } from "./playback/usePlaybackFrames";
import { useScenePlayer } from "./playback/useScenePlayer";
import { UNSEEN_METER_PERIOD_MS } from "./playback/meterPeriod";

type Menu =
  { kind: "song"; track: TrackItem; x: number; y: number } | { kind: "playlist"; name: string; x: number; y: number };

interface Editing {
  track: TrackItem;
  values: actions.EditorValues;
  gain: EditorGain;
}

// The dragged card's track, as put into the transfer data.
function draggedTrack(transfer: DataTransfer): TrackItem {
  const track: unknown = JSON.parse(transfer.getData("application/json"));
  if (typeof track !== "object" || track === null || typeof (track as TrackItem).path !== "string") {
    throw new Error("the dragged data holds no track");
  }
  return track as TrackItem;
}

export default function BgmPlayer() {
  const lib = useTrack();
  const data = lib.trackData;
  const settings = useMusicSettings();
  const listing = useListing(settings.root, settings.reads, data);
  const root = useRef<HTMLDivElement>(null);
  const shown = useShownOnScreen(root);
  const { player: scenes, view: playback } = useScenePlayer(shown ? undefined : UNSEEN_METER_PERIOD_MS);
  const { master, view: masterView } = useMasterControl(data.volumePresets);
  const frames = usePlaybackFrames(
    scenes.frame,
    scenes.onReport,
    () => master.getView().level,
    playback.isPlaying,
    playback,
    shown,
  );
  const player = useMemo<PlayerPort>(
    () => ({
      currentTrack: playback.currentTrack,
      isPlaying: playback.isPlaying,
      playTrack: (track, queue) => scenes.playTrack(track, queue),
      holdLiveGain: (trackId, volumeDb) => scenes.holdLiveGain(trackId, volumeDb),
    }),
    [playback, scenes],
  );
  const livePlayer = useLatest(player);
  const [menu, setMenu] = useState<Menu | null>(null);
  const [drag, setDrag] = useState<{ path: string; over: number } | null>(null);
  const [editing, setEditing] = useState<Editing | null>(null);
  const closeMenu = useCallback(() => setMenu(null), []);
  const { view, tracks, playlistName } = listing;

  const dropOnCard = (index: number, transfer: DataTransfer) => {
    try {
      const dragged = draggedTrack(transfer);
      if (view === "playlist") {
        const paths = data.playlists[playlistName] ?? [];
        const next = movedForDrop(paths, paths.indexOf(dragged.path), index);
        if (next) void lib.updatePlaylists({ ...data.playlists, [playlistName]: next });
      } else {
        const next = movedForDrop(
          tracks,
          tracks.findIndex((t) => t.path === dragged.path),
          index,
        );
        if (next) {
          listing.setTracks(next);
          void lib.setFolders({ ...data.folders, [listing.folderId]: next.map((t) => t.path) });
        }
      }
    } catch (error) {
      console.error("Drop error:", error);
    }
    setDrag(null);
  };

  const dropOnPlaylist = (name: string, transfer: DataTransfer) => {
    try {
      void actions.addSongToPlaylist(lib, name, draggedTrack(transfer).path);
    } catch (error) {
      console.error("Drop to playlist error:", error);
    }
    setDrag(null);
  };

  const openEditor = (track: TrackItem) => {
    const sendGain = (volumeDb: number) => invokeCommand("update_song_volume_adjust", { volumeDb });
    const gain = new EditorGain(
      () => isLive(livePlayer.current, track),
      sendGain,
      (volumeDb) => livePlayer.current.holdLiveGain(track.id, volumeDb),
    );
    setEditing({ track, values: actions.editorValuesFor(track, data), gain });
  };

  const deletePlaylist = async (name: string) => {
    const next = await actions.deletePlaylist(lib, name);
    if (view === "playlist" && playlistName === name) listing.showPlaylist(next);
  };

  const memoClass = MEMO_CLASSES[settings.memoSize];
  const current = playback.currentTrack;
  return (
    <div ref={root} data-bgm-player className="relative flex h-full min-w-0">
      <div className="flex min-w-0 flex-1 flex-col">
        <TransportBar
          title={current ? displayTitle(current, data.songs[current.id]) : "Standby"}
          hasTrack={Boolean(current)}
          playing={playback.isPlaying}
          fadingOut={playback.isFadingOut}
          shuffle={playback.shuffle}
          repeatMode={playback.repeatMode}
          duration={playback.duration}
          timeRef={frames.time}
          progressRef={frames.progress}
          lampRef={frames.lamp}
          onPrevious={scenes.playPrevious}
          onPlayPause={() => void scenes.togglePlayPause()}
          onNext={scenes.playNext}
          onShuffle={() => scenes.toggleShuffle()}
          onRepeat={() => scenes.cycleRepeatMode()}
          onFadeOut={() => scenes.fadeOutCurrent()}
        />
        <div className="flex min-h-0 min-w-0 flex-1">
          <MusicSidebar
            hasRoot={Boolean(settings.root)}
            folders={listing.folders}
            playlists={data.playlists}
            view={view}
            folderId={listing.folderId}
            playlistName={playlistName}
            onFolder={listing.showFolder}
            onPlaylist={listing.showPlaylist}
            onPlaylistMenu={(name, x, y) => setMenu({ kind: "playlist", name, x, y })}
            onCreatePlaylist={(name) => {
              const next = withNewPlaylist(data.playlists, name);
              if (next) void lib.updatePlaylists(next);
            }}
            onDropOnPlaylist={dropOnPlaylist}
          />
          <div
            data-track-list
            className="no-scrollbar flex min-w-0 flex-1 flex-col gap-1.5 overflow-y-auto p-2"
            onDragOver={(e) => e.preventDefault()}
            onDrop={(e) => {
              e.preventDefault();
              setDrag(null);
            }}
          >
            {tracks.length === 0 && (
              <div className="py-8 text-center text-xs text-slate-500">
                {view === "folder" ? "No Audio Files Found" : "Empty Playlist"}
              </div>
            )}
            {tracks.map((track, index) => {
              const record = data.songs[track.id];
              const current = player.currentTrack?.path === track.path;
              return (
                <TrackCard
                  key={`${track.path}#${index}`}
                  track={track}
                  title={displayTitle(track, record)}
                  artist={displayArtist(track, record)}
                  badge={sceneBadgeOf(track.id, data.sceneAssignments, record)}
                  attributes={record?.attributes ?? []}
                  memo={record?.note || "No memo available."}
                  memoClass={memoClass}
                  current={current}
                  playing={current && player.isPlaying}
                  lampRef={frames.lamp}
                  dragged={drag?.path === track.path}
                  dropLine={view === "playlist" && drag?.over === index && drag.path !== track.path}
                  onPlay={() => void player.playTrack(track, tracks)}
                  onMenu={(x, y) => setMenu({ kind: "song", track, x, y })}
                  onEdit={() => openEditor(track)}
                  onDragStart={(transfer) => {
                    transfer.setData("application/json", JSON.stringify(track));
                    setDrag({ path: track.path, over: -1 });
                  }}
                  onDragOver={() => setDrag((old) => (old && old.over !== index ? { ...old, over: index } : old))}
                  onDrop={(transfer) => dropOnCard(index, transfer)}
                  onDragEnd={() => setDrag(null)}
                />
              );
            })}
          </div>
        </div>
      </div>
      <MasterSection
        level={masterView.level}
        muted={masterView.muted}
        presets={data.volumePresets}
        leftRef={frames.left}
        rightRef={frames.right}
        onLevel={(level) => master.setLevel(level)}
        onPreset={(name) => master.applyPreset(name)}
        onFade={() => master.toggleFade()}
        onMute={() => master.toggleMute()}
      />
      {menu?.kind === "song" && (
        <SongMenu
          x={menu.x}
          y={menu.y}
          name={menu.track.name}
          assignedScenes={scenesNaming("song", menu.track.id, data.sceneAssignments)}
          playlists={Object.keys(data.playlists)}
          inPlaylistView={view === "playlist"}
          onClose={closeMenu}
          onAssign={(scene) => void actions.assignSongToScene(lib, menu.track, scene)}
          onClear={() => void actions.clearSongAssignment(lib, menu.track)}
          onAddTo={(name) => void actions.addSongToPlaylist(lib, name, menu.track.path)}
          onRemove={() => void actions.removeSongFromPlaylist(lib, playlistName, menu.track.path)}
        />
      )}
      {menu?.kind === "playlist" && (
        <PlaylistMenu
          x={menu.x}
          y={menu.y}
          name={menu.name}
          assignedScenes={scenesNaming("playlist", menu.name, data.sceneAssignments)}
          onClose={closeMenu}
          onAssign={(scene) => void actions.assignPlaylistToScene(lib, menu.name, scene)}
          onClear={() => void actions.clearPlaylistAssignment(lib, menu.name)}
          onDelete={() => void deletePlaylist(menu.name)}
        />
      )}
      {editing && (
        <TrackEditor
          track={editing.track}
          values={editing.values}
          onChange={(values) => setEditing({ ...editing, values })}
          onGain={(db) => editing.gain.moved(db)}
          onSave={() => {
            const { gain } = editing;
            void actions.saveTrackEditor(lib, editing.track, editing.values).finally(() => gain.saved());
            setEditing(null);
          }}
          onClose={() => {
            editing.gain.closedWithoutSaving(data.songs[editing.track.id]?.volumeAdjust);
            setEditing(null);
          }}
        />
      )}
    </div>
  );
}
