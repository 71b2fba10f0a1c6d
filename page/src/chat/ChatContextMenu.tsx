import { Pin, Settings2 } from "lucide-react";
import type { ChatMessage } from "../shell/commands";
import { cn, CONTROL } from "../ui/classes";

interface Props {
  x: number;
  y: number;
  message: ChatMessage;
  highlighted: boolean;
  onPin(message: ChatMessage): void;
  onToggleHighlight(name: string): void;
}

const ENTRY = cn(CONTROL, "flex w-full items-center gap-2 px-3 py-1.5 text-left text-xs hover:bg-slate-700");

export default function ChatContextMenu({ x, y, message, highlighted, onPin, onToggleHighlight }: Props) {
  return (
    <div
      data-chat-menu
      className="fixed z-50 min-w-40 rounded border border-edge bg-panel py-1 shadow-lg"
      style={{ left: x, top: y }}
    >
      <div className="truncate border-b border-edge px-3 pb-1 text-xs font-bold text-slate-400">
        {message.author_name}
      </div>
      <button className={ENTRY} onClick={() => onPin(message)}>
        <Pin className="h-3 w-3" /> Pin Message
      </button>
      <button className={ENTRY} onClick={() => onToggleHighlight(message.author_name)}>
        <Settings2 className="h-3 w-3" /> {highlighted ? "Remove Highlight" : "Highlight User"}
      </button>
    </div>
  );
}
