// Writes that live far apart on the page (the MIC bar in the status column,
// the mixer's meters in the tab) each get an update of their own. Painting
// on the CPU, the web view repaints the box around everything changed in one
// update: the MIC bar and the meters in one update repainted the whole
// column between them. One group of writes is drawn per turn, a frame's
// length apart; the others wait for the next turns.
//
// The turns come from a timer, not from animation frames, and a group that
// draws alone (no other group drew lately) is drawn at once: while animation
// frames go on being asked for, the web view keeps its display link ticking
// sixty times a second between its UI and web processes, which costs more
// than the writes themselves. A write outside a frame is painted by one
// update of its own and costs nothing in between.

export type FrameRequest = (callback: () => void) => void;

// How lately another group must have drawn for a group to wait for frames.
export const SHARED_SPELL_MS = 250;
// A frame's length: the time between two turns, and the time a group waiting
// behind one drawn at once leaves for that one to be painted.
export const FRAME_MS = 1000 / 60;

export interface OwnFrames {
  // Draws `draw` in a turn of its own, replacing what `group` still waits
  // with; a group keeps its place in the queue. A group alone is drawn at once.
  draw(group: string, draw: () => void): void;
  // Forgets what `group` waits with.
  cancel(group: string): void;
}

export function ownFrames(request: FrameRequest, now: () => number): OwnFrames {
  const waiting = new Map<string, () => void>();
  const drawnAt = new Map<string, number>();
  let drawnAtOnce = -Infinity;
  let asked = false;
  const drawLately = (group: string) => {
    const at = now();
    for (const [other, time] of drawnAt) if (other !== group && at - time < SHARED_SPELL_MS) return true;
    return false;
  };
  const run = () => {
    asked = false;
    if (now() - drawnAtOnce < FRAME_MS) return ask();
    const next = waiting.entries().next();
    if (next.done) return;
    const [group, draw] = next.value;
    waiting.delete(group);
    drawnAt.set(group, now());
    draw();
    if (waiting.size > 0) ask();
  };
  const ask = () => {
    if (asked) return;
    asked = true;
    request(run);
  };
  return {
    draw(group, draw) {
      if (waiting.size === 0 && !drawLately(group)) {
        drawnAtOnce = now();
        drawnAt.set(group, drawnAtOnce);
        draw();
        return;
      }
      waiting.set(group, draw);
      ask();
    },
    cancel(group) {
      waiting.delete(group);
    },
  };
}

// The page's one set of own frames.
export const pageFrames: OwnFrames = ownFrames(
  (callback) => void setTimeout(callback, Math.ceil(FRAME_MS)),
  () => performance.now(),
);
