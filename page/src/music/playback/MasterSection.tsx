// The master strip at the right of the PLAYER tab: presets, the fader with
// its level bars, FADE and MUTE. The level bars are written through the refs
// by the playback drawing.
import { SlidersHorizontal, Volume2, VolumeX } from "lucide-react";
import { useRef, type PointerEvent, type RefObject } from "react";
import { cn, CONTROL } from "../../ui/classes";
import type { VolumePresets } from "../trackData";
import { faderLevel, presetLevel, type PresetName } from "./masterControl";

interface Props {
  level: number;
  muted: boolean;
  presets: VolumePresets;
  leftRef: RefObject<HTMLDivElement | null>;
  rightRef: RefObject<HTMLDivElement | null>;
  onLevel: (level: number) => void;
  onPreset: (name: PresetName) => void;
  onFade: () => void;
  onMute: () => void;
}

const PRESETS: [PresetName, string][] = [
  ["loud", "L"],
  ["normal", "N"],
  ["quiet", "Q"],
];
const TICKS = Array.from({ length: 11 }, (_, i) => i * 10);
const EMPTY_BAR = { transform: "scaleY(0)" };
const BUTTON = cn(CONTROL, "w-full rounded border border-edge py-1 text-[10px] font-bold tracking-widest");

function Ticks({ side }: { side: "left" | "right" }) {
  return (
    <div className={cn("absolute inset-y-0 w-1", side === "left" ? "left-0" : "right-0")}>
      {TICKS.map((at) => (
        <div key={at} className="absolute h-px w-full bg-slate-600" style={{ bottom: `${at}%` }} />
      ))}
    </div>
  );
}

function LevelBar({ barRef, muted, side }: { barRef: Props["leftRef"]; muted: boolean; side: "l" | "r" }) {
  return (
    <div className="relative h-full w-1.5 overflow-hidden rounded-sm bg-panel">
      <div
        ref={barRef}
        data-master-meter={side}
        className={cn("absolute inset-0 origin-bottom", muted ? "bg-rose-500" : "bg-emerald-500")}
        style={EMPTY_BAR}
      />
    </div>
  );
}

export default function MasterSection(props: Props) {
  const area = useRef<HTMLDivElement>(null);
  const dragging = useRef(false);
  const colour = props.muted ? "bg-rose-500" : "bg-emerald-500";

  const apply = (e: PointerEvent) => {
    const box = area.current?.getBoundingClientRect();
    if (box) props.onLevel(faderLevel(e.clientY, box.top, box.height));
  };
  const release = (e: PointerEvent) => {
    dragging.current = false;
    if (area.current?.hasPointerCapture(e.pointerId)) area.current.releasePointerCapture(e.pointerId);
  };

  return (
    <div
      data-master
      data-master-level={props.level}
      data-master-muted={props.muted}
      className="flex w-16 shrink-0 flex-col items-center gap-2 border-l border-edge p-2"
    >
      <div className="text-[10px] font-bold uppercase tracking-widest text-slate-500">Master</div>
      <div className="flex w-full flex-col gap-1">
        {PRESETS.map(([name, letter]) => (
          <button
            key={name}
            data-master-preset={name}
            className={cn(BUTTON, "flex flex-col items-center leading-tight text-indigo-300")}
            onClick={() => props.onPreset(name)}
          >
            <span>{letter}</span>
            <span className="text-[9px] font-normal text-slate-400">
              {Math.round(presetLevel(props.presets, name))}%
            </span>
          </button>
        ))}
      </div>
      <div
        ref={area}
        data-master-fader
        className="relative flex min-h-32 w-full flex-1 cursor-pointer touch-none justify-center gap-1 py-1"
        onPointerDown={(e) => {
          dragging.current = true;
          area.current?.setPointerCapture(e.pointerId);
          apply(e);
        }}
        onPointerMove={(e) => dragging.current && apply(e)}
        onPointerUp={release}
        onPointerLeave={release}
      >
        <Ticks side="left" />
        <LevelBar barRef={props.leftRef} muted={props.muted} side="l" />
        <div className="relative h-full w-2 rounded bg-panel">
          <div className={cn("absolute inset-x-0 bottom-0 rounded", colour)} style={{ height: `${props.level}%` }} />
          <div
            className="absolute left-1/2 h-3 w-7 -translate-x-1/2 translate-y-1/2 rounded border border-slate-400 bg-slate-200"
            style={{ bottom: `${props.level}%` }}
          >
            <div className={cn("mx-auto mt-[5px] h-px w-4", colour)} />
          </div>
        </div>
        <LevelBar barRef={props.rightRef} muted={props.muted} side="r" />
        <Ticks side="right" />
      </div>
      <div data-master-percent className="text-xs font-bold text-slate-200 tabular-nums">
        {Math.round(props.level)}%
      </div>
      <button
        data-master-fade
        className={cn(BUTTON, "flex items-center justify-center gap-0.5 text-slate-300")}
        onClick={props.onFade}
      >
        <SlidersHorizontal size={10} />
        FADE
      </button>
      <button
        data-master-mute
        aria-pressed={props.muted}
        className={cn(
          BUTTON,
          "flex items-center justify-center gap-0.5",
          props.muted ? "border-rose-500 bg-rose-500/20 text-rose-400" : "text-slate-300",
        )}
        onClick={props.onMute}
      >
        {props.muted ? <VolumeX size={10} /> : <Volume2 size={10} />}
        MUTE
      </button>
    </div>
  );
}
