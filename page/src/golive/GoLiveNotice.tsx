import { CircleCheck } from "lucide-react";
import { useSyncExternalStore } from "react";
import type { NoticeSlot } from "./noticeSlot";

// The tab's one notice, at the top centre of the mixer area; it takes no clicks.
export default function GoLiveNotice({ slot }: { slot: NoticeSlot }) {
  const text = useSyncExternalStore(slot.subscribe, slot.getText, slot.getText);
  if (!text) return null;
  return (
    <div
      id="golive-notice"
      role="status"
      className="pointer-events-none absolute top-3 left-1/2 z-50 flex -translate-x-1/2 items-center gap-2 rounded-full border border-emerald-500 bg-app/95 px-4 py-2 text-xs font-bold text-emerald-300 shadow-lg"
    >
      <CircleCheck size={14} />
      {text}
    </div>
  );
}
