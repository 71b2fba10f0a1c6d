import { CircleUser } from "lucide-react";
import { memo, type MouseEvent } from "react";
import type { ChatMessage } from "../shell/commands";
import { cn } from "../ui/classes";
import { bodyHtml, messageTime, nameColorClass } from "./messageView";

interface Props {
  rowKey: number;
  message: ChatMessage;
  highlighted: boolean;
  onContextMenu(x: number, y: number, message: ChatMessage): void;
}

// One chat line; drawn again only when its message or highlight changes.
function MessageRow({ rowKey, message, highlighted, onContextMenu }: Props) {
  const paid = message.superchat;
  const openMenu = (event: MouseEvent) => {
    event.preventDefault();
    onContextMenu(event.clientX, event.clientY, message);
  };
  return (
    <div
      data-chat-row={message.platform}
      data-chat-key={rowKey}
      className={cn(
        "flex gap-2 rounded border border-transparent p-2",
        paid && "border-amber-500 bg-slate-700/60 shadow-md",
        highlighted && "border-indigo-500 bg-indigo-500/20",
      )}
      onContextMenu={openMenu}
    >
      {message.author_icon ? (
        <img src={message.author_icon} alt="icon" className="h-8 w-8 shrink-0 rounded-full" />
      ) : (
        <CircleUser className="h-8 w-8 shrink-0 text-slate-500" />
      )}
      <div className="min-w-0 flex-1">
        <div className="flex items-center gap-2">
          <span
            className={cn("truncate font-bold", !message.author_color && nameColorClass(message))}
            style={message.author_color ? { color: message.author_color } : undefined}
          >
            {message.author_name}
          </span>
          {paid && (
            <span className="rounded px-1 text-xs font-bold text-slate-900" style={{ backgroundColor: paid.color }}>
              {paid.amount}
            </span>
          )}
          <span className="ml-auto shrink-0 text-xs text-slate-500">{messageTime(message)}</span>
        </div>
        <div
          className={cn("chat-message-content break-words", paid && "font-bold")}
          dangerouslySetInnerHTML={{ __html: bodyHtml(message) }}
        />
      </div>
    </div>
  );
}

export default memo(MessageRow);
