import { CircleCheck, LoaderCircle } from "lucide-react";
import type { Platform } from "../settings/keys";
import { cn, CONTROL, IN_OWN_BOX, OWN_BOX } from "../ui/classes";
import type { SyncState } from "./goLiveFlow";

interface Props {
  platform: Platform;
  syncState: SyncState;
  canSync: boolean;
  isStreaming: boolean;
  onSync: () => void;
  onStart: () => void;
  onStop: () => void;
}

const HEADING = "text-[10px] font-bold tracking-widest text-slate-500";
const BIG_BUTTON = cn(
  CONTROL,
  "flex w-full items-center justify-center gap-2 rounded py-2 text-xs font-black tracking-widest text-white",
  "disabled:opacity-40",
);

function syncLabel(platform: Platform, syncState: SyncState): string {
  if (syncState === "success") return "SYNC COMPLETED";
  if (syncState === "error") return "SYNC FAILED";
  return platform === "twitch" ? "TWITCH連携確認" : "OBSに設定";
}

// The right-hand column: send the stream settings to OBS, then start or stop.
export default function StreamControls({ platform, syncState, canSync, isStreaming, onSync, onStart, onStop }: Props) {
  return (
    <div className="flex min-w-0 flex-col gap-3">
      <div className="flex flex-col gap-1">
        <span className={HEADING}>OBS SYNCHRONIZATION</span>
        <button
          id="golive-sync"
          data-sync-state={syncState}
          className={cn(
            BIG_BUTTON,
            "bg-indigo-600",
            syncState === "success" && "bg-emerald-600",
            syncState === "error" && "bg-rose-600",
          )}
          disabled={syncState === "syncing" || !canSync}
          onClick={onSync}
        >
          {syncState === "syncing" ? (
            <LoaderCircle size={14} className="animate-spin" />
          ) : (
            syncState === "idle" && <CircleCheck size={14} />
          )}
          {syncLabel(platform, syncState)}
        </button>
        <p className="text-[10px] leading-snug text-amber-400">
          {platform === "twitch"
            ? "※TwitchではOBS側の公式アカウント連携が使用されます。"
            : "※枠を選択しただけではOBS側は変更されません。安全のために明示的な同期操作が必要です。"}
        </p>
      </div>
      <div className="flex flex-col gap-1">
        <div id="golive-stream-status" className="flex items-center gap-1 text-[10px] font-bold">
          {/* A two-step blink: a smooth pulse would repaint the web view for the whole stream. */}
          <span className={OWN_BOX} aria-hidden>
            <span className="invisible">▶</span>
            <span className={cn(IN_OWN_BOX, isStreaming ? "animate-blink text-rose-400" : "text-slate-500")}>▶</span>
          </span>
          <span className={isStreaming ? "text-rose-400" : "text-slate-500"}>
            {isStreaming ? "現在選択中の枠へ送信中 (OBS Streaming: ON)" : "配信オフライン (OBS Streaming: OFF)"}
          </span>
        </div>
        <button
          id="golive-stream-start"
          className={cn(BIG_BUTTON, "bg-emerald-600")}
          disabled={isStreaming}
          onClick={onStart}
        >
          STREAM START
        </button>
        <button
          id="golive-stream-stop"
          className={cn(BIG_BUTTON, "bg-rose-600")}
          disabled={!isStreaming}
          onClick={onStop}
        >
          STREAM STOP
        </button>
      </div>
    </div>
  );
}
