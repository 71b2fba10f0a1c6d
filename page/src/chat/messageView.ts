// How one chat message is drawn: its name colour, its body and its time.
import type { ChatMessage } from "../shell/commands";

// Tailwind colour classes for a name without a colour of its own.
export function nameColorClass(message: ChatMessage): string {
  if (message.is_moderator) return "text-indigo-400";
  if (message.is_member) return "text-emerald-400";
  return "text-slate-400";
}

// The body as HTML: the native side escaped every chat text in it.
export function bodyHtml(message: ChatMessage): string {
  return message.superchat ? message.superchat.message : message.message;
}

const TIME = new Intl.DateTimeFormat(undefined, { hour: "2-digit", minute: "2-digit" });

export function messageTime(message: ChatMessage): string {
  return TIME.format(new Date(Number(message.timestamp)));
}

// A new set with `name` added, or removed when it was there.
export function toggledName(names: ReadonlySet<string>, name: string): ReadonlySet<string> {
  const next = new Set(names);
  if (!next.delete(name)) next.add(name);
  return next;
}
