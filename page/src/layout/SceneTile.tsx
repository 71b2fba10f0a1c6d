import { Music, SlidersHorizontal } from "lucide-react";
import { convertFileSrc } from "../shell/core";

interface Props {
  label: string;
  badge?: string;
  active: boolean;
  hasMusic: boolean;
  hasPreset: boolean;
  thumbnail?: string;
  className?: string;
  onClick: () => void;
  onContextMenu: () => void;
}

export default function SceneTile(props: Props) {
  const { label, badge, active, hasMusic, hasPreset, thumbnail } = props;
  return (
    <button
      data-scene-tile={label}
      data-active={active}
      className={`relative overflow-hidden rounded-lg border text-left ${
        active ? "translate-y-px border-emerald-500 bg-[#23272f] shadow-inner" : "border-edge bg-panel shadow"
      } ${props.className ?? ""}`}
      onClick={props.onClick}
      onContextMenu={(e) => {
        e.preventDefault();
        props.onContextMenu();
      }}
    >
      {thumbnail && (
        <img
          src={convertFileSrc(thumbnail)}
          alt=""
          className="absolute inset-0 h-full w-full object-cover opacity-60 mix-blend-luminosity"
        />
      )}
      <div className="relative flex h-full flex-col justify-between p-3">
        <div className="flex items-center gap-2">
          <span className={`h-2 w-2 rounded-full ${active ? "bg-emerald-400 shadow-[0_0_6px] shadow-emerald-400" : "bg-slate-600"}`} />
          <span className={`text-sm font-black tracking-widest ${active ? "text-emerald-400" : "text-slate-300"}`}>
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
