import { describe, expect, it } from "vitest";
import type { ChatEntry } from "./chatFeed";
import { nextRoom, NO_ROOM, ROOM_LIMIT_PX, type ListRoom } from "./listRoom";
import { chatMessage } from "./testing";

// Entries with the given keys; each row is 50 px below the one before.
const entries = (...keys: number[]): ChatEntry[] => keys.map((key) => ({ key, message: chatMessage(`m${key}`) }));
const ROW_PX = 50;
const distance = (from: number, to: number) => (to - from) * ROW_PX;
const all = (...keys: number[]) => ({ tab: "all", entries: entries(...keys) });

describe("nextRoom", () => {
  it.each<[string, ReturnType<typeof all>, ReturnType<typeof all>, ListRoom, ListRoom]>([
    ["rows joined at the end only", all(1, 2), all(1, 2, 3), { px: 100, rowsLeft: true }, { px: 100, rowsLeft: false }],
    ["two rows left the top", all(1, 2, 3), all(3, 4, 5), { px: 100, rowsLeft: false }, { px: 200, rowsLeft: true }],
    ["another tab", all(1, 2, 3), { tab: "superchat", entries: entries(2, 3) }, { px: 100, rowsLeft: true }, NO_ROOM],
    ["the list emptied", all(1, 2), all(), { px: 100, rowsLeft: false }, NO_ROOM],
    ["a list that was empty", all(), all(1), NO_ROOM, NO_ROOM],
    ["no row of before is left", all(1, 2), all(7, 8), { px: 100, rowsLeft: false }, { px: 0, rowsLeft: true }],
  ])("%s", (_case, prev, next, room, expected) => {
    expect(nextRoom(prev, next, room, distance)).toEqual(expected);
  });

  it("starts again from nothing once past its limit", () => {
    const room = { px: ROOM_LIMIT_PX - ROW_PX, rowsLeft: true };
    expect(nextRoom(all(1, 2, 3), all(2, 3), room, distance)).toEqual({ px: ROOM_LIMIT_PX, rowsLeft: true });
    expect(nextRoom(all(1, 2, 3), all(3), room, distance)).toEqual({ px: 0, rowsLeft: true });
  });

  it("starts again from nothing when a row cannot be measured", () => {
    expect(nextRoom(all(1, 2, 3), all(3), { px: 100, rowsLeft: false }, () => NaN)).toEqual({ px: 0, rowsLeft: true });
  });
});
