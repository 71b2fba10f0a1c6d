import { usePlayingTitle } from "../music/playback/playingTitle";
import { cn } from "../ui/classes";

// The status column's cell naming the music: lit while it sounds.
export default function BgmStatusCell() {
  const { text, lit } = usePlayingTitle();
  return (
    <div className="rounded border border-edge bg-panel px-2 py-1">
      <div className="text-[9px] font-bold tracking-widest text-slate-500">BGM PLAYING</div>
      <span id="status-bgm-title" className={cn("block truncate text-xs", lit ? "text-slate-300" : "text-slate-500")}>
        {text}
      </span>
    </div>
  );
}
