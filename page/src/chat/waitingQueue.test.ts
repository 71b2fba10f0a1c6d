import { describe, expect, it } from "vitest";
import { WaitingQueue } from "./waitingQueue";

describe("WaitingQueue", () => {
  it("gives items back oldest first across many adds and takes", () => {
    const queue = new WaitingQueue<number>(1000);
    const taken: number[] = [];
    let next = 0;
    for (let round = 0; round < 200; round++) {
      for (let i = 0; i < 7; i++) queue.push(next++);
      taken.push(...queue.take(round % 9));
    }
    taken.push(...queue.take(queue.length));
    expect(taken).toEqual(Array.from({ length: next }, (_, i) => i));
    expect(queue.length).toBe(0);
  });

  it.each([
    [5, 3, [2, 3, 4]],
    [5, 5, [0, 1, 2, 3, 4]],
    [100, 3, [97, 98, 99]],
  ])("of %i added to a limit of %i keeps the newest", (count, limit, kept) => {
    const queue = new WaitingQueue<number>(limit);
    for (let i = 0; i < count; i++) queue.push(i);
    expect(queue.length).toBe(limit);
    expect(queue.take(limit + 1)).toEqual(kept);
  });
});
