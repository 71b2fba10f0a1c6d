// The room kept above a list's rows for the rows that left its top. Rows
// join a list at its end and leave it at its start; while the room of those
// that left stays, the rows on screen keep their place, and bringing the new
// end into view is a scroll of the frame, which moves what it shows instead
// of painting it again.
import type { ChatEntry } from "./chatFeed";

// Past this the room starts again from nothing (one repaint of the list):
// at 12 new rows a second it is reached after twenty minutes or so, far
// below the largest height a page lays out.
export const ROOM_LIMIT_PX = 1_000_000;

export interface ShownList {
  readonly tab: string;
  readonly entries: readonly ChatEntry[];
}

export interface ListRoom {
  // Pixels above the first row.
  readonly px: number;
  // Rows left the top: the end comes into view at once, as it would if the
  // rows had moved up into their room.
  readonly rowsLeft: boolean;
}

export const NO_ROOM: ListRoom = { px: 0, rowsLeft: false };

// The room once `next` replaces `prev` on screen. `distance(fromKey, toKey)`
// tells how far below the row of `fromKey` the row of `toKey` begins, both
// still on screen (NaN when either is not).
export function nextRoom(
  prev: ShownList,
  next: ShownList,
  room: ListRoom,
  distance: (fromKey: number, toKey: number) => number,
): ListRoom {
  const [was, first] = [prev.entries[0], next.entries[0]];
  if (prev.tab !== next.tab || !was || !first) return NO_ROOM;
  if (was.key === first.key) return { px: room.px, rowsLeft: false };
  const staying = prev.entries.some((entry) => entry.key === first.key);
  const moved = staying ? distance(was.key, first.key) : NaN;
  const px = room.px + moved;
  if (!Number.isFinite(px) || px < 0 || px > ROOM_LIMIT_PX) return { px: 0, rowsLeft: true };
  return { px, rowsLeft: true };
}
