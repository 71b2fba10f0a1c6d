import { Clipboard, Link, SquarePen } from "lucide-react";
import { useState } from "react";
import { readClipboardText } from "../profiles/clipboard";
import type { StreamProfile } from "../profiles/streamProfile";
import { cn, CONTROL } from "../ui/classes";

const BUTTON = cn(
  CONTROL,
  "flex shrink-0 items-center gap-1 rounded border border-edge px-2 py-1 text-[11px] font-bold",
);

// What the row shows while not editing.
export function viewerUrlText(profile: StreamProfile): string {
  if (profile.streamUrl) return profile.streamUrl;
  if (profile.isFixedKey) return `${profile.channelUrl} (AUTO DETECT)`;
  return "";
}

export default function ViewerUrlRow({ profile, onSave }: { profile: StreamProfile; onSave: (text: string) => void }) {
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState("");

  const paste = async () => {
    try {
      const clip = await readClipboardText();
      if (clip) setText(clip);
    } catch (error) {
      console.error("Failed to read clipboard:", error);
    }
  };

  return (
    <div className="min-w-0">
      <div className="flex items-center gap-1 text-[9px] font-bold tracking-widest text-slate-500">
        <Link size={10} />
        VIEWER URL
      </div>
      {editing ? (
        <div className="flex min-w-0 items-center gap-1">
          <input
            id="golive-viewer-url-input"
            autoFocus
            className="min-w-0 flex-1 rounded border border-edge bg-app px-2 py-1 font-mono text-xs text-slate-100"
            placeholder="https://www.youtube.com/watch?v=..."
            value={text}
            onChange={(e) => setText(e.target.value)}
          />
          <button className={BUTTON} title="クリップボードから貼り付け" onClick={() => void paste()}>
            <Clipboard size={12} />
            PASTE
          </button>
          <button
            id="golive-viewer-url-save"
            className={cn(BUTTON, "bg-emerald-600 text-white")}
            onClick={() => {
              onSave(text);
              setEditing(false);
            }}
          >
            保存
          </button>
          <button className={BUTTON} onClick={() => setEditing(false)}>
            中止
          </button>
        </div>
      ) : (
        <div className="flex min-w-0 items-center gap-2">
          <span id="golive-viewer-url" className="min-w-0 flex-1 truncate font-mono text-xs text-slate-200">
            {viewerUrlText(profile)}
          </span>
          <button
            id="golive-viewer-url-edit"
            className={BUTTON}
            onClick={() => {
              setText(profile.streamUrl);
              setEditing(true);
            }}
          >
            <SquarePen size={12} />
            変更 / 貼付
          </button>
        </div>
      )}
    </div>
  );
}
