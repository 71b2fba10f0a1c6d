import { Music, SlidersHorizontal } from "lucide-react";
import { convertFileSrc } from "../shell/core";
import { cn, CONTROL, DOT, LIT_DOT } from "../ui/classes";

interface Props {
  label: string;
  badge?: string;
  active: boolean;
  // Clicked, OBS has not switched yet: pressed in, but not lit.
  pending?: boolean;
  hasMusic: boolean;
  hasPreset: boolean;
  thumbnail?: string;
  className?: string;
  onClick: () => void;
  onContextMenu: () => void;
}

// The shadows have no blur: a scene change repaints the tiles, and with them
// whatever else changed in that frame, and blurred shadows there cost the page
// more than the rest of the switch. Pressed: one pixel down with a dark top edge.
const RAISED = "shadow-[0_1px_0_rgb(0_0_0/0.35)]";
const PRESSED = "translate-y-px bg-[#23272f] shadow-[inset_0_2px_0_rgb(0_0_0/0.35)]";

export default function SceneTile(props: Props) {
  const { label, badge, active, pending = false, hasMusic, hasPreset, thumbnail } = props;
  return (
    <button
      data-scene-tile={label}
      data-active={active}
      data-pending={pending}
      className={cn(
        CONTROL,
        "relative overflow-hidden rounded-lg border border-edge bg-panel",
        "text-left enabled:hover:border-slate-500",
        active || pending ? PRESSED : RAISED,
        active ? "border-emerald-500 enabled:hover:border-emerald-500" : pending && "border-emerald-500/50",
        props.className,
      )}
      onClick={props.onClick}
      onContextMenu={(e) => {
        e.preventDefault();
        props.onContextMenu();
      }}
    >
      {thumbnail && (
        <img
          src={convertFileSrc(thumbnail)}
          crossOrigin="anonymous"
          alt=""
          className="absolute inset-0 h-full w-full object-cover opacity-60 mix-blend-luminosity"
        />
      )}
      <div className="relative flex h-full flex-col justify-between p-2 sm:p-3">
        <div className="flex min-w-0 flex-wrap items-center gap-x-2 gap-y-1">
          <span className={`${DOT} ${active ? LIT_DOT : "bg-slate-600"}`} />
          <span
            className={`truncate text-sm font-black tracking-widest ${active ? "text-emerald-400" : "text-slate-300"}`}
          >
            {label}
          </span>
          {badge && <span className="rounded bg-app px-1 font-mono text-[10px] text-slate-400">[{badge}]</span>}
        </div>
        <div className="flex gap-1 text-slate-400">
          {hasMusic && <Music size={12} aria-label="music" />}
          {hasPreset && <SlidersHorizontal size={12} className="text-indigo-400" aria-label="preset" />}
        </div>
      </div>
    </button>
  );
}
