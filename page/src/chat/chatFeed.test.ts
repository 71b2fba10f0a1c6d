import { describe, expect, it } from "vitest";
import { CHAT_HISTORY_LIMIT, CHAT_WAITING_LIMIT, ChatFeed } from "./chatFeed";
import { chatMessage, ManualTimer, PAID } from "./testing";

function feedWith(count: number, from = 0) {
  const timer = new ManualTimer();
  const feed = new ChatFeed({ every: timer.every });
  for (let i = from; i < from + count; i++) feed.receive(chatMessage(`m${i}`));
  return { feed, timer };
}

const ids = (feed: ChatFeed, list: "main" | "paid" = "main") => feed.getLists()[list].map((e) => e.message.id);
const keys = (feed: ChatFeed, list: "main" | "paid" = "main") => feed.getLists()[list].map((e) => e.key);

// Ticks until nothing waits; the ids of every message that reached the main
// list, in the order they reached it.
function drainAll(feed: ChatFeed, timer: ManualTimer): string[] {
  const reached: string[] = [];
  let last = feed.getLists().main.at(-1)?.key ?? -1;
  while (timer.running) {
    timer.tick();
    const list = feed.getLists().main;
    for (const entry of list) if (entry.key > last) reached.push(entry.message.id);
    last = list.at(-1)?.key ?? last;
  }
  return reached;
}

describe("ChatFeed", () => {
  it("shows a burst of 20 as 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1 per period", () => {
    const { feed, timer } = feedWith(20);
    const batches: number[] = [];
    let shown = 0;
    while (timer.running) {
      timer.tick();
      batches.push(feed.getLists().main.length - shown);
      shown = feed.getLists().main.length;
    }
    expect(batches).toEqual([3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1]);
    expect(ids(feed)).toEqual(Array.from({ length: 20 }, (_, i) => `m${i}`));
  });

  it("drops an id already in the list but keeps equal ids taken in one batch", () => {
    const timer = new ManualTimer();
    const feed = new ChatFeed({ every: timer.every });
    feed.receive(chatMessage("a"));
    timer.tick();
    for (const id of ["a", "b", "c", "d", "e", "e"]) feed.receive(chatMessage(id));
    timer.tick(); // six wait: takes a (dropped) and b
    timer.tick(); // takes c
    timer.tick(); // takes d
    timer.tick(); // takes e
    timer.tick(); // takes the second e: already listed
    expect(ids(feed)).toEqual(["a", "b", "c", "d", "e"]);

    for (let i = 0; i < 16; i++) feed.receive(chatMessage(i < 3 ? "same" : `x${i}`));
    timer.tick(); // sixteen wait: three taken together, all "same"
    expect(ids(feed).slice(5)).toEqual(["same", "same", "same"]);
  });

  it("keeps the latest 500 messages: the 501st removes the oldest", () => {
    const { feed, timer } = feedWith(CHAT_HISTORY_LIMIT);
    while (timer.running) timer.tick();
    expect(ids(feed)[0]).toBe("m0");
    feed.receive(chatMessage("m500"));
    timer.tick();
    expect(feed.getLists().main).toHaveLength(CHAT_HISTORY_LIMIT);
    expect(ids(feed)[0]).toBe("m1");
    expect(ids(feed).at(-1)).toBe("m500");
  });

  it("shows every message of a burst of 700 and keeps the last 500", () => {
    const count = 700;
    const { feed, timer } = feedWith(count);
    expect(feed.waiting()).toBe(count);
    const reached = drainAll(feed, timer);
    expect(reached).toEqual(Array.from({ length: count }, (_, i) => `m${i}`));
    expect(ids(feed)).toEqual(reached.slice(-CHAT_HISTORY_LIMIT));
  });

  it("lets a runaway feed wait only up to its limit, dropping the oldest waiting", () => {
    const { feed, timer } = feedWith(CHAT_WAITING_LIMIT + 300);
    expect(feed.waiting()).toBe(CHAT_WAITING_LIMIT);
    timer.tick();
    expect(ids(feed)).toEqual(["m300", "m301", "m302"]);
  });

  it("gives every row a key of its own, whatever the ids", () => {
    const { feed, timer } = feedWith(CHAT_HISTORY_LIMIT);
    drainAll(feed, timer);
    // A full list, then one id twice in one batch and ids seen before.
    const again = ["twice", "twice", ...Array.from({ length: 30 }, (_, i) => `m${i % 10}`)];
    for (const id of again) feed.receive(chatMessage(id, { superchat: PAID }));
    drainAll(feed, timer);
    for (const list of ["main", "paid"] as const) {
      expect(ids(feed, list).filter((id) => id === "twice")).toHaveLength(2);
      expect(new Set(keys(feed, list)).size).toBe(feed.getLists()[list].length);
    }
    expect(feed.getLists().main).toHaveLength(CHAT_HISTORY_LIMIT);
  });

  it("puts a paid message in both lists and any other in the main list only", () => {
    const timer = new ManualTimer();
    const feed = new ChatFeed({ every: timer.every });
    feed.receive(chatMessage("text"));
    feed.receive(chatMessage("paid", { platform: "youtube", superchat: PAID }));
    while (timer.running) timer.tick();
    expect(ids(feed)).toEqual(["text", "paid"]);
    expect(ids(feed, "paid")).toEqual(["paid"]);
  });

  it("runs its timer only while messages wait", () => {
    const { feed, timer } = feedWith(2);
    expect(timer.running).toBe(1);
    timer.tick();
    timer.tick();
    expect(timer.running).toBe(0);
    feed.receive(chatMessage("later"));
    expect(timer.running).toBe(1);
  });

  it("clears lists and queues together on CLEAR CHAT, the lists alone for a lost video", () => {
    const { feed, timer } = feedWith(4);
    timer.tick();
    feed.clearLists();
    expect(ids(feed)).toEqual([]);
    timer.tick();
    expect(ids(feed)).toEqual(["m1"]);
    feed.clearAll();
    expect(ids(feed)).toEqual([]);
    expect(feed.waiting()).toBe(0);
    expect(timer.running).toBe(0);
  });
});
