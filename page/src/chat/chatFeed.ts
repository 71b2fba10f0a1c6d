// The chat as the viewer shows it: every received message waits in a queue
// and reaches its list a few at a time, so a burst never floods the screen.
import type { ChatMessage } from "../shell/commands";
import { SharedTexts } from "./sharedTexts";
import { WaitingQueue } from "./waitingQueue";

export const CHAT_DRAIN_INTERVAL_MS = 250;
export const CHAT_HISTORY_LIMIT = 500;
// Every message of a burst waits its turn; a steady flood, four minutes
// ahead of the screen at 12 a second, loses its oldest waiting. The bound is
// reached within seconds of such a flood, so its memory stays level while
// it lasts.
export const CHAT_WAITING_LIMIT = 3_000;
// Distinct names, colours and icons shared among the waiting messages.
const SHARED_TEXTS_LIMIT = 4096;

// A received message with the key of its row: ids may repeat (two taken in
// one batch are both listed), keys never do.
export interface ChatEntry {
  readonly key: number;
  readonly message: ChatMessage;
}

export interface ChatLists {
  main: readonly ChatEntry[];
  paid: readonly ChatEntry[];
}

// How many waiting messages one drain period takes.
export function drainBatchSize(waiting: number): number {
  if (waiting > 15) return 3;
  if (waiting > 5) return 2;
  return 1;
}

// Moves one batch from `queue` into a copy of `list`; the same list back
// when nothing new reached it. Ids are compared with the list only, not
// within the batch.
export function drainQueue(queue: WaitingQueue<ChatEntry>, list: readonly ChatEntry[]): readonly ChatEntry[] {
  if (queue.length === 0) return list;
  const taken = queue.take(drainBatchSize(queue.length));
  const shown = new Set(list.map((entry) => entry.message.id));
  const fresh = taken.filter((entry) => !shown.has(entry.message.id));
  if (fresh.length === 0) return list;
  return [...list, ...fresh].slice(-CHAT_HISTORY_LIMIT);
}

export interface ChatFeedDeps {
  // Calls `tick` every `ms` until the returned function is called.
  every(ms: number, tick: () => void): () => void;
}

// Holds the queues and lists; the drain timer runs only while a message
// waits, so a quiet chat costs nothing.
export class ChatFeed {
  private readonly mainQueue = new WaitingQueue<ChatEntry>(CHAT_WAITING_LIMIT);
  private readonly paidQueue = new WaitingQueue<ChatEntry>(CHAT_WAITING_LIMIT);
  private readonly sharedTexts = new SharedTexts(SHARED_TEXTS_LIMIT);
  private lists: ChatLists = { main: [], paid: [] };
  private received = 0;
  private stopTimer: (() => void) | null = null;
  private readonly listeners = new Set<() => void>();

  constructor(private readonly deps: ChatFeedDeps) {}

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly getLists = (): ChatLists => this.lists;

  receive(received: ChatMessage): void {
    const texts = this.sharedTexts;
    const message: ChatMessage = {
      ...received,
      platform: texts.of(received.platform),
      author_name: texts.of(received.author_name),
      author_icon: texts.of(received.author_icon),
      author_color: texts.of(received.author_color),
    };
    const entry = { key: this.received++, message };
    this.mainQueue.push(entry);
    if (message.superchat != null) this.paidQueue.push(entry);
    this.stopTimer ??= this.deps.every(CHAT_DRAIN_INTERVAL_MS, () => this.drain());
  }

  waiting(): number {
    return this.mainQueue.length + this.paidQueue.length;
  }

  drain(): void {
    const main = drainQueue(this.mainQueue, this.lists.main);
    const paid = drainQueue(this.paidQueue, this.lists.paid);
    if (this.waiting() === 0) this.stopDraining();
    if (main !== this.lists.main || paid !== this.lists.paid) this.publish({ main, paid });
  }

  // Both lists empty; what waits still drains into them.
  clearLists(): void {
    if (this.lists.main.length || this.lists.paid.length) this.publish({ main: [], paid: [] });
  }

  // Lists and queues empty.
  clearAll(): void {
    this.mainQueue.clear();
    this.paidQueue.clear();
    this.stopDraining();
    this.clearLists();
  }

  stop(): void {
    this.stopDraining();
  }

  private stopDraining(): void {
    this.stopTimer?.();
    this.stopTimer = null;
  }

  private publish(lists: ChatLists): void {
    this.lists = lists;
    for (const listener of this.listeners) listener();
  }
}
