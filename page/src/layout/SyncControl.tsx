import { Loader2 } from "lucide-react";
import { cn, CONTROL } from "../ui/classes";

interface Props {
  isConnected: boolean;
  hasHotkey: boolean;
  busy: boolean;
  status: string;
  showHint: boolean;
  onLaunch: () => void;
  onHint: () => void;
}

export default function SyncControl({ isConnected, hasHotkey, busy, status, showHint, onLaunch, onHint }: Props) {
  return (
    <div className="flex flex-col gap-1">
      <div className="flex items-center justify-between gap-2 rounded border border-edge bg-panel px-3 py-2">
        <span className="text-[10px] font-bold tracking-widest text-slate-500">SYNC</span>
        {isConnected ? (
          <span id="obs-sync-state" className="text-xs font-bold text-emerald-400">
            SYNCED
          </span>
        ) : (
          <button
            id="obs-launch"
            className={cn(
              CONTROL,
              "flex min-w-0 items-center gap-1 rounded bg-emerald-600 px-2 py-1",
              "text-xs font-bold text-white disabled:opacity-60",
            )}
            disabled={busy}
            onClick={onLaunch}
          >
            {busy && <Loader2 size={12} className="animate-spin" />}
            {busy ? status || (hasHotkey ? "LAUNCHING..." : "CONNECTING...") : hasHotkey ? "LAUNCH OBS" : "CONNECT"}
          </button>
        )}
      </div>
      {!isConnected && showHint && (
        <button
          id="obs-address-hint"
          className={cn(CONTROL, "rounded border border-amber-500 px-2 py-1 text-xs text-amber-400")}
          onClick={onHint}
        >
          OBS起動中・接続不可: サーバーIPを確認
        </button>
      )}
    </div>
  );
}
