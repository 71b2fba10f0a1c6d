import { ListMusic, Plus } from "lucide-react";
import { useState } from "react";
import { INPUT } from "../settings/fields";
import { cn, CONTROL } from "../ui/classes";
import type { MusicFolder } from "./listing";
import type { BrowserView } from "./useListing";

interface Props {
  hasRoot: boolean;
  folders: MusicFolder[];
  playlists: Record<string, string[]>;
  view: BrowserView;
  folderId: string;
  playlistName: string;
  onFolder: (id: string) => void;
  onPlaylist: (name: string) => void;
  onPlaylistMenu: (name: string, x: number, y: number) => void;
  onCreatePlaylist: (name: string) => void;
  onDropOnPlaylist: (name: string, transfer: DataTransfer) => void;
}

const heading = "text-[10px] font-bold uppercase tracking-widest text-slate-500";
const entry = (selected: boolean) =>
  cn(
    CONTROL,
    "flex w-full min-w-0 items-center gap-1 rounded px-2 py-1 text-left text-xs",
    selected ? "bg-emerald-500/15 text-emerald-400" : "text-slate-300 enabled:hover:bg-edge",
  );

// The folders of the music root and the playlists.
export default function MusicSidebar(props: Props) {
  const [formShown, setFormShown] = useState(false);
  const [name, setName] = useState("");
  const [dropTarget, setDropTarget] = useState("");

  const submit = () => {
    props.onCreatePlaylist(name);
    setName("");
    setFormShown(false);
  };

  return (
    <nav className="no-scrollbar flex w-1/4 min-w-0 shrink-0 flex-col gap-1 overflow-y-auto border-r border-edge p-2">
      <div className="flex items-center gap-1">
        <span className={heading}>Folders</span>
        {!props.hasRoot && <span className="text-[10px] font-bold text-rose-500">Unset</span>}
      </div>
      {props.folders.map((folder) => (
        <button
          key={folder.id}
          data-folder={folder.name}
          className={entry(props.view === "folder" && props.folderId === folder.id)}
          onClick={() => props.onFolder(folder.id)}
        >
          <span className="shrink-0">{folder.icon}</span>
          <span className="truncate">{folder.name}</span>
        </button>
      ))}
      <div className="mt-3 flex items-center justify-between gap-1">
        <span className={heading}>Playlists</span>
        <button
          className={cn(CONTROL, "rounded p-0.5 text-slate-400 enabled:hover:bg-edge")}
          aria-label="new playlist"
          onClick={() => setFormShown((shown) => !shown)}
        >
          <Plus size={12} />
        </button>
      </div>
      {formShown && (
        <form
          onSubmit={(e) => {
            e.preventDefault();
            submit();
          }}
        >
          <input
            autoFocus
            data-new-playlist
            className={cn(INPUT, "w-full text-xs")}
            placeholder="Name..."
            value={name}
            onChange={(e) => setName(e.target.value)}
            onBlur={() => setFormShown(false)}
          />
        </form>
      )}
      {Object.entries(props.playlists).map(([playlist, paths]) => (
        <button
          key={playlist}
          data-playlist={playlist}
          className={cn(
            entry(props.view === "playlist" && props.playlistName === playlist),
            dropTarget === playlist && "outline outline-1 outline-emerald-400",
          )}
          onClick={() => props.onPlaylist(playlist)}
          onContextMenu={(e) => {
            e.preventDefault();
            props.onPlaylistMenu(playlist, e.clientX, e.clientY);
          }}
          onDragOver={(e) => {
            e.preventDefault();
            e.dataTransfer.dropEffect = "copy";
            setDropTarget(playlist);
          }}
          onDragLeave={() => setDropTarget("")}
          onDrop={(e) => {
            e.preventDefault();
            setDropTarget("");
            props.onDropOnPlaylist(playlist, e.dataTransfer);
          }}
        >
          <ListMusic size={12} className="shrink-0" />
          <span className="truncate">{playlist}</span>
          <span className="ml-auto shrink-0 text-[10px] text-slate-500">{paths.length}</span>
        </button>
      ))}
    </nav>
  );
}
