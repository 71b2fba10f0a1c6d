import { forwardRef } from "react";

export interface ObsStatsView {
  renderHealth: number;
  encodeHealth: number;
  networkHealth: number;
  currentBitrate: number;
  micActive: boolean;
}

interface Props {
  isConnected: boolean;
  isStreaming: boolean;
  stats: ObsStatsView;
}

function Bar({ percent, color }: { percent: number; color: string }) {
  return (
    <div className="mt-1 h-1 overflow-hidden rounded bg-app">
      <div className={`h-full ${color}`} style={{ width: `${Math.max(0, Math.min(100, percent))}%` }} />
    </div>
  );
}

function Cell({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div className="rounded border border-edge bg-panel px-2 py-1">
      <div className="text-[9px] font-bold tracking-widest text-slate-500">{label}</div>
      {children}
    </div>
  );
}

// WARN below 90 %, else OK; the bar shows the figure while connected.
function HealthCell(props: { label: string; value: number; warnColor: string; isConnected: boolean }) {
  const warn = props.value < 90;
  return (
    <Cell label={props.label}>
      <div className={`text-xs font-bold ${warn ? props.warnColor : "text-emerald-400"}`}>{warn ? "WARN" : "OK"}</div>
      <Bar percent={props.isConnected ? props.value : 0} color="bg-emerald-500" />
    </Cell>
  );
}

// MIC, NETWORK, ENCODE and RENDER. The MIC bar's width is written straight to
// the element (through the ref) for every meter event.
const StatusCells = forwardRef<HTMLDivElement, Props>(function StatusCells({ isConnected, isStreaming, stats }, micBar) {
  const micLive = isConnected && stats.micActive;
  const networkBad = isConnected && stats.networkHealth < 75;
  return (
    <div className="grid grid-cols-2 gap-1">
      <Cell label="MIC">
        <div className={`text-xs font-bold ${!isConnected ? "text-slate-500" : micLive ? "text-emerald-400" : "text-rose-500"}`}>
          {isConnected ? (stats.micActive ? "ACTIVE" : "MUTE") : "OFFLINE"}
        </div>
        <div className="mt-1 h-1 overflow-hidden rounded bg-app">
          <div ref={micBar} id="mic-meter-bar" className={`h-full ${micLive ? "bg-emerald-500" : "bg-rose-500"}`} style={{ width: "0%" }} />
        </div>
      </Cell>
      <Cell label="NETWORK">
        <div className={`flex items-center gap-1 text-xs font-bold ${networkBad ? "text-rose-500" : "text-emerald-400"}`}>
          {networkBad && <span className="h-1.5 w-1.5 animate-pulse rounded-full bg-rose-500" />}
          {isStreaming ? `${Math.round(stats.currentBitrate)}k` : isConnected ? "OK" : ""}
        </div>
        <Bar percent={isConnected ? stats.networkHealth : 0} color={networkBad ? "bg-rose-500" : "bg-emerald-500"} />
      </Cell>
      <HealthCell label="ENCODE" value={stats.encodeHealth} warnColor="text-rose-500" isConnected={isConnected} />
      <HealthCell label="RENDER" value={stats.renderHealth} warnColor="text-amber-400" isConnected={isConnected} />
    </div>
  );
});

export default StatusCells;
