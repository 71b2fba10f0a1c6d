import { useObsStat, useObsState, useObsView } from "../obs/OBSProvider";
import {
  ENCODE_WARN_TONE,
  healthView,
  micView,
  networkView,
  RENDER_WARN_TONE,
  sameCell,
  type CellView,
  type Tone,
} from "./status";
import { cn, IN_OWN_BOX, OWN_BOX } from "../ui/classes";
import { useMicMeter } from "./useMicMeter";

const TEXT: Record<Tone, string> = {
  live: "text-emerald-400",
  alarm: "text-rose-500",
  caution: "text-amber-400",
  idle: "text-slate-500",
};

// A bar's width change is laid out and painted inside its track alone; without
// the containment each meter step relaid and repainted the whole window.
const TRACK = "mt-1 h-1 overflow-hidden rounded bg-app contain-strict";

function Bar({ percent, color }: { percent: number; color: string }) {
  return (
    <div className={TRACK}>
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

function HealthCell({ label, view }: { label: string; view: CellView }) {
  return (
    <Cell label={label}>
      <div className={`text-xs font-bold ${TEXT[view.tone]}`}>{view.text}</div>
      <Bar percent={view.percent} color="bg-emerald-500" />
    </Cell>
  );
}

// Each cell reads what it shows from the link's store, so a poll re-renders
// only the cells whose text, colour or bar changed.
function MicCell() {
  const isConnected = useObsState("isConnected");
  const micActive = useObsStat("micActive");
  const micBar = useMicMeter(isConnected, micActive);
  const mic = micView(isConnected, micActive);
  return (
    <Cell label="MIC">
      <div className={`text-xs font-bold ${TEXT[mic.tone]}`}>{mic.text}</div>
      <div className={TRACK}>
        <div
          ref={micBar}
          id="mic-meter-bar"
          className={`h-full ${mic.barTone === "live" ? "bg-emerald-500" : "bg-rose-500"}`}
          style={{ width: "0%" }}
        />
      </div>
    </Cell>
  );
}

function NetworkCell() {
  const network = useObsView(
    ({ isConnected, isStreaming, obsStats }) => networkView(isConnected, isStreaming, obsStats),
    sameCell,
  );
  return (
    <Cell label="NETWORK">
      <div className={`flex items-center gap-1 text-xs font-bold ${TEXT[network.tone]}`}>
        {network.pulse && (
          <span className={cn(OWN_BOX, "h-1.5 w-1.5")}>
            <span className={cn(IN_OWN_BOX, "animate-blink rounded-full bg-rose-500")} />
          </span>
        )}
        {network.text}
      </div>
      <Bar percent={network.percent} color={network.pulse ? "bg-rose-500" : "bg-emerald-500"} />
    </Cell>
  );
}

function HealthFigure({ label, figure, warnTone }: { label: string; figure: HealthFigureName; warnTone: Tone }) {
  const view = useObsView(({ isConnected, obsStats }) => healthView(isConnected, obsStats[figure], warnTone), sameCell);
  return <HealthCell label={label} view={view} />;
}

type HealthFigureName = "encodeHealth" | "renderHealth";

// MIC, NETWORK, ENCODE and RENDER. The MIC bar's width is written straight to
// the element (see useMicMeter) for every meter event.
export default function StatusCells() {
  return (
    <div className="grid grid-cols-2 gap-1">
      <MicCell />
      <NetworkCell />
      <HealthFigure label="ENCODE" figure="encodeHealth" warnTone={ENCODE_WARN_TONE} />
      <HealthFigure label="RENDER" figure="renderHealth" warnTone={RENDER_WARN_TONE} />
    </div>
  );
}
