import { sendWindowEvent } from "../events";
import { useObsState } from "../obs/OBSProvider";
import { cn, CONTROL, DOT, IN_OWN_BOX, LIT_DOT, OWN_BOX } from "../ui/classes";

const BUTTON = cn(
  CONTROL,
  "flex min-w-0 items-center justify-center gap-2 rounded border border-edge bg-panel px-1 py-2",
  "text-xs font-black tracking-wider text-slate-200 sm:tracking-widest",
);

// The lamps read the output states from the link's store; disconnected, neither is lit.
export default function StreamButtons({ onRecord }: { onRecord: () => void }) {
  const isConnected = useObsState("isConnected");
  const isStreaming = useObsState("isStreaming") && isConnected;
  const isRecording = useObsState("isRecording") && isConnected;
  return (
    <div className="grid grid-cols-2 gap-1">
      <button id="btn-stream-toggle" className={BUTTON} onClick={() => sendWindowEvent("request-stream-toggle")}>
        <span id="indicator-stream" className={`${DOT} ${isStreaming ? LIT_DOT : "bg-slate-600"}`} />
        {isStreaming ? "STREAMING" : "STREAM START"}
      </button>
      <button id="btn-record-toggle" className={BUTTON} onClick={onRecord}>
        <span className={cn(OWN_BOX, DOT)}>
          <span
            id="indicator-record"
            className={cn(
              IN_OWN_BOX,
              "rounded-full",
              isRecording ? "animate-blink bg-rose-500" : "bg-rose-900 opacity-50",
            )}
          />
        </span>
        {isRecording ? "RECORDING" : "RECORD START"}
      </button>
    </div>
  );
}
