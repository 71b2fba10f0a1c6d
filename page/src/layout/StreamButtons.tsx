import { sendWindowEvent } from "../events";

export default function StreamButtons({ isStreaming, isRecording, onRecord }: {
  isStreaming: boolean;
  isRecording: boolean;
  onRecord: () => void;
}) {
  return (
    <div className="grid grid-cols-2 gap-1">
      <button
        id="btn-stream-toggle"
        className="flex items-center justify-center gap-2 rounded border border-edge bg-panel py-2 text-xs font-black tracking-widest text-slate-200"
        onClick={() => sendWindowEvent("request-stream-toggle")}
      >
        <span id="indicator-stream" className={`h-2 w-2 rounded-full ${isStreaming ? "bg-emerald-400 shadow-[0_0_6px] shadow-emerald-400" : "bg-slate-600"}`} />
        {isStreaming ? "STREAMING" : "STREAM START"}
      </button>
      <button
        id="btn-record-toggle"
        className="flex items-center justify-center gap-2 rounded border border-edge bg-panel py-2 text-xs font-black tracking-widest text-slate-200"
        onClick={onRecord}
      >
        <span id="indicator-record" className={`h-2 w-2 rounded-full ${isRecording ? "animate-pulse bg-rose-500" : "bg-rose-900 opacity-50"}`} />
        {isRecording ? "RECORDING" : "RECORD START"}
      </button>
    </div>
  );
}
