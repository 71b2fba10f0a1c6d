import { Bookmark, Lock, LockOpen, Volume2, VolumeX } from "lucide-react";
import { useLayoutEffect, useRef, type PointerEvent } from "react";
import { cn, CONTROL } from "../ui/classes";
import { faderValueAt, type TrackBox } from "./geometry";
import { boxBar } from "./meterBar";
import type { StripElements } from "./painter";
import { STRIP_LEVEL_PRESETS, type MixerStrip } from "./strips";

export interface StripActions {
  onFaderDown(value: number): void;
  onFaderMove(value: number): void;
  onFaderUp(value: number): void;
  onLevel(value: number): void;
  onMute(): void;
  onSource(source: string): void;
  onLock(): void;
  onPreset(): void;
}

interface Props extends StripActions {
  strip: MixerStrip;
  presetOn: boolean;
  audioInputs: readonly string[];
  // Hands the painted elements to the painter, and null when they go.
  attach(elements: StripElements | null): void;
}

const SCALE_LINES = Array.from({ length: 11 }, (_, i) => i * 10);
const SMALL_BUTTON = cn(CONTROL, "rounded border border-edge bg-app text-[10px] font-bold");
// A meter bar is a box turned upside down whose fill's height is written (see
// meterBar). It does not ease: an easing animates every frame, and every
// frame costs the web view a repaint.
const METER = "absolute bottom-0 h-full w-1.5 -scale-y-100 contain-strict";
const METER_FILL = "absolute inset-x-0 top-0 bg-emerald-400";
// The knob's shadow has no blur: every meter frame repaints the rail around
// the bars, and a blurred shadow there costs more than the bars themselves.
const KNOB = "absolute -bottom-2 left-0 h-4 w-full rounded bg-slate-200 shadow-[0_1px_0_rgb(0_0_0/0.3)]";

function fillColour(strip: MixerStrip): string {
  if (strip.isDisabled) return "bg-slate-600";
  return strip.isMuted ? "bg-rose-500" : "bg-emerald-500";
}

// One strip: name, preset and lock buttons, source, fader with its meters,
// level label, level and mute buttons. Fader, label and meters are painted
// by the painter, not rendered.
export default function MixerStripView({ strip, presetOn, audioInputs, attach, ...actions }: Props) {
  const knob = useRef<HTMLDivElement>(null);
  const fill = useRef<HTMLDivElement>(null);
  const label = useRef<HTMLDivElement>(null);
  const meterLeft = useRef<HTMLDivElement>(null);
  const meterRight = useRef<HTMLDivElement>(null);
  const rail = useRef<HTMLDivElement>(null);
  const box = useRef<TrackBox>({ top: 0, height: 0 });
  const held = useRef(false);

  useLayoutEffect(() => {
    attach({
      knob: knob.current!,
      fill: fill.current!,
      label: label.current!,
      meterLeft: boxBar(meterLeft.current!),
      meterRight: boxBar(meterRight.current!),
    });
    return () => attach(null);
  }, [attach]);

  const valueAt = (event: PointerEvent) => faderValueAt(event.clientY, box.current);
  const down = (event: PointerEvent<HTMLDivElement>) => {
    if (strip.isDisabled || event.button !== 0 || !rail.current) return;
    const rect = rail.current.getBoundingClientRect();
    box.current = { top: rect.top, height: rect.height };
    held.current = true;
    event.currentTarget.setPointerCapture(event.pointerId);
    actions.onFaderDown(valueAt(event));
  };
  const release = (event: PointerEvent) => {
    if (!held.current) return;
    held.current = false;
    actions.onFaderUp(valueAt(event));
  };

  const disabled = strip.isDisabled;
  const accent = strip.type === "fixed";
  const sources = strip.source && !audioInputs.includes(strip.source) ? [strip.source, ...audioInputs] : audioInputs;
  return (
    <div
      data-strip={strip.id}
      data-disabled={disabled}
      data-muted={strip.isMuted}
      className={cn("flex min-w-0 flex-col gap-1 rounded border border-edge bg-panel p-1.5", disabled && "opacity-50")}
    >
      <div className="flex items-center gap-1">
        <span className={cn("flex-1 truncate text-[11px] font-black tracking-widest", accent && "text-emerald-400")}>
          {strip.name}
        </span>
        <button
          data-strip-preset
          title="プリセット（右クリックで登録 / クリックでON/OFF）"
          className={cn(CONTROL, "rounded p-0.5", presetOn ? "bg-indigo-500 text-white" : "text-slate-500")}
          onClick={actions.onPreset}
        >
          <Bookmark size={11} />
        </button>
        {strip.type === "assign" && (
          <button
            data-strip-lock
            title={strip.isLocked ? "LOCKED" : "UNLOCKED"}
            className={cn(CONTROL, "rounded p-0.5", strip.isLocked ? "text-amber-400" : "text-slate-500")}
            onClick={actions.onLock}
          >
            {strip.isLocked ? <Lock size={11} /> : <LockOpen size={11} />}
          </button>
        )}
      </div>
      {strip.type === "assign" ? (
        <select
          data-strip-source
          value={strip.source}
          disabled={strip.isLocked}
          className="w-full appearance-none truncate rounded border border-edge bg-app px-1 py-0.5 text-[10px] text-slate-200 disabled:opacity-60"
          onChange={(event) => actions.onSource(event.target.value)}
        >
          <option value="">None</option>
          {sources.map((name) => (
            <option key={name} value={name}>
              {name}
            </option>
          ))}
        </select>
      ) : (
        // As tall as a slot's choice list, so every strip's fader track starts at one height.
        <div data-strip-source className="truncate border border-transparent py-0.5 text-[10px] text-slate-400">
          {strip.source || "—"}
        </div>
      )}
      {/* One fixed height: a disabled strip, whose buttons are gone, leaves the
          room empty below its label rather than stretching its track. */}
      <div
        data-strip-fader
        className={cn("relative h-52 shrink-0 touch-none py-2", !disabled && "cursor-ns-resize")}
        onPointerDown={down}
        onPointerMove={(event) => held.current && actions.onFaderMove(valueAt(event))}
        onPointerUp={release}
        onPointerLeave={release}
        onPointerCancel={release}
      >
        <div ref={rail} className="relative h-full contain-layout">
          <div ref={meterLeft} data-meter="left" className={cn(METER, "left-0")}>
            <div data-meter-fill className={METER_FILL} />
          </div>
          <div className="absolute inset-x-3 inset-y-0 rounded bg-app">
            {SCALE_LINES.map((at) => (
              <div key={at} className="absolute inset-x-0 h-px bg-edge" style={{ bottom: `${at}%` }} />
            ))}
            <div
              ref={fill}
              data-fader-fill
              className={cn("absolute inset-x-[35%] bottom-0 h-full origin-bottom rounded-sm", fillColour(strip))}
              style={{ transform: "scaleY(0)" }}
            />
            <div
              ref={knob}
              className="pointer-events-none absolute inset-x-0 bottom-0 h-full"
              style={{ transform: "translateY(0%)" }}
            >
              <div data-fader-knob className={cn(KNOB, disabled && "hidden")} />
            </div>
          </div>
          <div ref={meterRight} data-meter="right" className={cn(METER, "right-0")}>
            <div data-meter-fill className={METER_FILL} />
          </div>
        </div>
      </div>
      <div ref={label} data-strip-label className="text-center font-mono text-[11px] font-bold" />
      <div className={cn("grid grid-cols-3 gap-0.5", disabled && "hidden")}>
        {STRIP_LEVEL_PRESETS.map(([name, value]) => (
          <button key={name} disabled={disabled} className={SMALL_BUTTON} onClick={() => actions.onLevel(value)}>
            {name}
          </button>
        ))}
      </div>
      <button
        data-strip-mute
        disabled={disabled}
        className={cn(
          SMALL_BUTTON,
          "flex items-center justify-center gap-1 py-0.5",
          disabled && "hidden",
          strip.isMuted && "border-rose-500 bg-rose-600 text-white",
        )}
        onClick={actions.onMute}
      >
        {strip.isMuted ? <VolumeX size={11} /> : <Volume2 size={11} />}
        MUTE
      </button>
    </div>
  );
}
