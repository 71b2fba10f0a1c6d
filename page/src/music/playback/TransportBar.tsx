// The PLAYER tab's transport: previous, play/pause, next, shuffle, repeat,
// the title, the time, the state, the progress bar and FADE OUT. The time
// text, the bar and the lamp are written through the refs by the playback
// drawing.
import { Pause, Play, Repeat, Shuffle, SkipBack, SkipForward } from "lucide-react";
import type { RefCallback, RefObject } from "react";
import { cn, CONTROL, DOT, IN_OWN_BOX, OWN_BOX } from "../../ui/classes";
import type { RepeatMode } from "../trackData";
import { formatTime } from "./rules";

interface Props {
  title: string;
  hasTrack: boolean;
  playing: boolean;
  fadingOut: boolean;
  shuffle: boolean;
  repeatMode: RepeatMode;
  duration: number;
  timeRef: RefObject<HTMLSpanElement | null>;
  progressRef: RefObject<HTMLDivElement | null>;
  lampRef: RefCallback<HTMLElement>;
  onPrevious: () => void;
  onPlayPause: () => void;
  onNext: () => void;
  onShuffle: () => void;
  onRepeat: () => void;
  onFadeOut: () => void;
}

const SMALL = cn(CONTROL, "shrink-0 rounded p-1.5 text-slate-300 enabled:hover:bg-edge disabled:opacity-40");
const EMPTY_BAR = { transform: "scaleX(0)" };
const lit = (on: boolean) => (on ? "text-emerald-400" : "text-slate-500");

export default function TransportBar(props: Props) {
  const state = props.fadingOut ? "fading" : props.playing ? "playing" : "stopped";
  return (
    <div data-transport data-transport-state={state} className="flex flex-col gap-1.5 border-b border-edge p-2">
      <div className="flex min-w-0 flex-wrap items-center gap-x-2 gap-y-1">
        <div className="flex shrink-0 items-center gap-1">
          <button
            data-transport-action="previous"
            title="Previous Track"
            aria-label="previous track"
            className={SMALL}
            disabled={!props.hasTrack}
            onClick={props.onPrevious}
          >
            <SkipBack size={16} />
          </button>
          <button
            data-transport-action="play"
            aria-label={props.playing ? "pause" : "play"}
            className={cn(
              CONTROL,
              "flex h-10 w-10 shrink-0 items-center justify-center rounded-full bg-emerald-600 text-white disabled:opacity-40",
            )}
            disabled={!props.hasTrack}
            onClick={props.onPlayPause}
          >
            {props.playing ? <Pause size={18} /> : <Play size={18} />}
          </button>
          <button
            data-transport-action="next"
            title="Next Track"
            aria-label="next track"
            className={SMALL}
            disabled={!props.hasTrack}
            onClick={props.onNext}
          >
            <SkipForward size={16} />
          </button>
          <button
            data-transport-action="shuffle"
            data-shuffle={props.shuffle}
            title="Shuffle"
            aria-label="shuffle"
            className={cn(SMALL, lit(props.shuffle))}
            onClick={props.onShuffle}
          >
            <Shuffle size={16} />
          </button>
          <button
            data-transport-action="repeat"
            data-repeat-mode={props.repeatMode}
            title={`Repeat: ${props.repeatMode}`}
            aria-label="repeat"
            className={cn(SMALL, "relative", lit(props.repeatMode !== "none"))}
            onClick={props.onRepeat}
          >
            <Repeat size={16} />
            {props.repeatMode === "one" && (
              <span className="absolute right-0 bottom-0 text-[9px] leading-none font-black">1</span>
            )}
          </button>
        </div>
        <div className="flex min-w-0 flex-1 basis-40 flex-col">
          <div data-transport-title className="truncate text-sm font-bold text-slate-100">
            {props.title}
          </div>
          <div className="flex items-center gap-2 text-[11px] text-slate-400 tabular-nums">
            <span>
              <span className={OWN_BOX}>
                {/* As wide as the longest time of the track: all digits are as wide as a 0. */}
                <span className="invisible">{formatTime(props.duration).replace(/\d/g, "0")}</span>
                <span ref={props.timeRef} data-transport-time className={IN_OWN_BOX}>
                  00:00
                </span>
              </span>
              {" / "}
              <span data-transport-duration>{formatTime(props.duration)}</span>
            </span>
            <TransportState state={state} lampRef={props.lampRef} />
          </div>
        </div>
        <button
          data-transport-action="fade-out"
          className={cn(
            CONTROL,
            "shrink-0 rounded border border-edge px-2 py-1 text-[10px] font-bold tracking-widest text-amber-400 disabled:opacity-40",
          )}
          disabled={!props.playing || props.fadingOut}
          onClick={props.onFadeOut}
        >
          FADE OUT
        </button>
      </div>
      <div className="relative h-1 overflow-hidden rounded bg-app">
        <div
          ref={props.progressRef}
          data-transport-progress
          className={cn(IN_OWN_BOX, "origin-left bg-emerald-500")}
          style={EMPTY_BAR}
        />
      </div>
    </div>
  );
}

// The lamp blinks with the time (see the playback drawing).
function TransportState({
  state,
  lampRef,
}: {
  state: "playing" | "fading" | "stopped";
  lampRef: RefCallback<HTMLElement>;
}) {
  if (state === "stopped") return <span className="font-bold tracking-widest text-slate-500">STOPPED</span>;
  const fading = state === "fading";
  return (
    <span
      className={cn(
        "flex items-center gap-1 font-bold tracking-widest",
        fading ? "text-amber-400" : "text-emerald-400",
      )}
    >
      <span className={cn(OWN_BOX, DOT)}>
        <span
          ref={lampRef}
          data-transport-lamp
          className={cn(IN_OWN_BOX, "rounded-full", fading ? "bg-amber-400" : "bg-emerald-400")}
        />
      </span>
      {fading ? "FADING OUT" : "PLAYING"}
    </span>
  );
}
