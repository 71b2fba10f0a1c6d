import { Plus, Trash2, X } from "lucide-react";
import { useEffect, type ReactNode } from "react";
import { SCENE_IDS } from "../scenes";
import { cn, CONTROL } from "../ui/classes";
import { menuPosition } from "./browserRules";

const item = cn(
  CONTROL,
  "flex w-full items-center gap-2 rounded px-2 py-1 text-left text-xs text-slate-200 enabled:hover:bg-edge",
);
const danger = cn(item, "text-rose-400");

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="border-t border-edge py-1 first:border-t-0">
      <div className="px-2 py-0.5 text-[9px] font-bold uppercase tracking-widest text-slate-500">{title}</div>
      {children}
    </div>
  );
}

// A menu at the pointer; any click outside it closes it.
function ContextMenu(props: { x: number; y: number; title: string; onClose: () => void; children: ReactNode }) {
  const { onClose } = props;
  useEffect(() => {
    window.addEventListener("click", onClose);
    return () => window.removeEventListener("click", onClose);
  }, [onClose]);
  const position = menuPosition(props.x, props.y, window.innerWidth, window.innerHeight);
  return (
    <div
      role="menu"
      data-menu={props.title}
      className="fixed z-50 max-h-[300px] w-[240px] overflow-y-auto rounded border border-edge bg-panel p-1 shadow-xl"
      style={position}
      onClick={(e) => e.stopPropagation()}
    >
      <div className="truncate px-2 py-1 text-xs font-bold text-slate-100">{props.title}</div>
      {props.children}
    </div>
  );
}

// Every action closes the menu.
const closingAfter = (close: () => void) => (action: () => void) => () => {
  action();
  close();
};

// The six scenes; the one holding this song or playlist is marked.
function SceneChoices(props: { marked: string[]; onChoose: (scene: string) => void }) {
  return SCENE_IDS.map((scene) => (
    <button key={scene} data-scene={scene} className={item} onClick={() => props.onChoose(scene)}>
      <span
        className={cn("h-1.5 w-1.5 rounded-full", props.marked.includes(scene) ? "bg-emerald-400" : "bg-transparent")}
      />
      {scene.toUpperCase()}
    </button>
  ));
}

interface SongMenuProps {
  x: number;
  y: number;
  name: string;
  assignedScenes: string[];
  playlists: string[];
  inPlaylistView: boolean;
  onClose: () => void;
  onAssign: (scene: string) => void;
  onClear: () => void;
  onAddTo: (playlist: string) => void;
  onRemove: () => void;
}

export function SongMenu(props: SongMenuProps) {
  const act = closingAfter(props.onClose);
  return (
    <ContextMenu x={props.x} y={props.y} title={props.name} onClose={props.onClose}>
      <Section title="ASSIGN SCENE">
        <SceneChoices marked={props.assignedScenes} onChoose={(scene) => act(() => props.onAssign(scene))()} />
        <button className={danger} onClick={act(props.onClear)}>
          <X size={12} /> CLEAR ASSIGNMENT
        </button>
      </Section>
      <Section title="ADD TO PLAYLIST">
        {props.playlists.length === 0 && <div className="px-2 py-1 text-xs text-slate-500">No playlists available</div>}
        {props.playlists.map((playlist) => (
          <button key={playlist} data-add-to={playlist} className={item} onClick={act(() => props.onAddTo(playlist))}>
            <Plus size={12} /> <span className="truncate">{playlist}</span>
          </button>
        ))}
      </Section>
      {props.inPlaylistView && (
        <Section title="PLAYLIST OPTIONS">
          <button className={danger} onClick={act(props.onRemove)}>
            <X size={12} /> REMOVE
          </button>
        </Section>
      )}
    </ContextMenu>
  );
}

interface PlaylistMenuProps {
  x: number;
  y: number;
  name: string;
  assignedScenes: string[];
  onClose: () => void;
  onAssign: (scene: string) => void;
  onClear: () => void;
  onDelete: () => void;
}

export function PlaylistMenu(props: PlaylistMenuProps) {
  const act = closingAfter(props.onClose);
  return (
    <ContextMenu x={props.x} y={props.y} title={props.name} onClose={props.onClose}>
      <Section title="ASSIGN PLAYLIST TO SCENE">
        <SceneChoices marked={props.assignedScenes} onChoose={(scene) => act(() => props.onAssign(scene))()} />
        <button className={danger} onClick={act(props.onClear)}>
          <X size={12} /> CLEAR ASSIGNMENT
        </button>
      </Section>
      <Section title="PLAYLIST OPTIONS">
        <button className={danger} onClick={act(props.onDelete)}>
          <Trash2 size={12} /> DELETE PLAYLIST
        </button>
      </Section>
    </ContextMenu>
  );
}
