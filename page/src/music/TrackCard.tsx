import { Music, Settings2 } from "lucide-react";
import type { RefCallback } from "react";
import { cn, CONTROL, IN_OWN_BOX, OWN_BOX } from "../ui/classes";
import type { TrackItem } from "./trackData";

interface Props {
  track: TrackItem;
  title: string;
  artist: string;
  badge: string;
  attributes: string[];
  memo: string;
  memoClass: string;
  current: boolean;
  playing: boolean;
  // The playing lamp, which the playback drawing blinks.
  lampRef: RefCallback<SVGSVGElement>;
  dragged: boolean;
  // The bright line above the card where a dragged one would land.
  dropLine: boolean;
  onPlay: () => void;
  onMenu: (x: number, y: number) => void;
  onEdit: () => void;
  onDragStart: (transfer: DataTransfer) => void;
  onDragOver: () => void;
  onDrop: (transfer: DataTransfer) => void;
  onDragEnd: () => void;
}

// Cards out of view skip layout and paint, which a folder of hundreds would pay for.
const CARD =
  "group relative cursor-grab rounded border border-edge bg-panel p-2 transition hover:border-slate-500 " +
  "[contain-intrinsic-size:auto_72px] [content-visibility:auto]";

export default function TrackCard(props: Props) {
  return (
    <div
      data-track={props.track.id}
      draggable
      className={cn(
        CARD,
        props.current && "border-emerald-500 bg-emerald-500/10 hover:border-emerald-500",
        props.dragged && "opacity-40",
        props.dropLine && "before:absolute before:inset-x-0 before:-top-1 before:h-0.5 before:bg-emerald-300",
      )}
      onDoubleClick={props.onPlay}
      onContextMenu={(e) => {
        e.preventDefault();
        props.onMenu(e.clientX, e.clientY);
      }}
      onDragStart={(e) => {
        e.dataTransfer.effectAllowed = "copyMove";
        props.onDragStart(e.dataTransfer);
      }}
      onDragOver={(e) => {
        e.preventDefault();
        e.dataTransfer.dropEffect = "move";
        props.onDragOver();
      }}
      onDrop={(e) => {
        e.preventDefault();
        e.stopPropagation();
        props.onDrop(e.dataTransfer);
      }}
      onDragEnd={props.onDragEnd}
    >
      <div className="flex min-w-0 items-start gap-2">
        {/* The lamp blinks with the time (see the playback drawing). */}
        {props.current && props.playing && (
          <span className={cn(OWN_BOX, "mt-0.5 h-3.5 w-3.5")}>
            <Music ref={props.lampRef} data-track-playing size={14} className={cn(IN_OWN_BOX, "text-emerald-400")} />
          </span>
        )}
        <div className="min-w-0 flex-1">
          <div data-track-title className="truncate text-sm font-bold text-slate-100">
            {props.title}
          </div>
          {props.artist && <div className="truncate text-xs text-slate-400">{props.artist}</div>}
        </div>
        <div className="flex shrink-0 flex-wrap items-center justify-end gap-1 text-[10px]">
          {props.badge && (
            <span data-scene-badge className="rounded bg-emerald-500/20 px-1 font-bold text-emerald-400">
              {props.badge}
            </span>
          )}
          {props.attributes.map((mark, i) => (
            <span key={i} className="rounded bg-app px-1 text-slate-300">
              {mark}
            </span>
          ))}
          <button
            className={cn(
              CONTROL,
              "rounded p-0.5 text-slate-400 opacity-0 group-hover:opacity-100 enabled:hover:bg-edge",
            )}
            aria-label="edit track"
            onClick={props.onEdit}
          >
            <Settings2 size={12} />
          </button>
        </div>
      </div>
      <div className={cn("mt-1 break-words", props.memoClass)}>{props.memo}</div>
    </div>
  );
}
