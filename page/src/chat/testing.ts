// Fakes for the chat viewer's tests.
import type { ChatMessage, SuperchatInfo } from "../shell/commands";
import type { ChatEntry } from "./chatFeed";

export function chatMessage(id: string, fields: Partial<ChatMessage> = {}): ChatMessage {
  return {
    id,
    platform: "twitch",
    author_name: "viewer",
    author_icon: "",
    author_color: "",
    message: `message ${id}`,
    timestamp: 1712345678000,
    is_member: false,
    is_moderator: false,
    superchat: null,
    ...fields,
  };
}

// A list's entries for `messages`, keyed by position.
export const chatEntries = (messages: ChatMessage[]): ChatEntry[] => messages.map((message, key) => ({ key, message }));

export const PAID: SuperchatInfo = { amount: "¥500", color: "#1de9b6", message: "thanks!" };

// A timer driven by hand: tick() runs one period of every running timer.
export class ManualTimer {
  private readonly ticks = new Set<() => void>();

  readonly every = (_ms: number, tick: () => void) => {
    this.ticks.add(tick);
    return () => this.ticks.delete(tick);
  };

  get running(): number {
    return this.ticks.size;
  }

  tick(): void {
    for (const tick of [...this.ticks]) tick();
  }
}
