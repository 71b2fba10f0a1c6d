// Writes that live far apart on the page (the MIC bar in the status column,
// the mixer's meters in the tab) each get an animation frame of their own.
// Painting on the CPU, the web view repaints the box around everything
// changed in one frame: the MIC bar and the meters in one frame repainted
// the whole column between them. One group of writes is drawn per frame;
// the others wait for the next frames, a sixtieth of a second each.

export type FrameRequest = (callback: () => void) => number;

export interface OwnFrames {
  // Draws `draw` in a frame of its own, replacing what `group` still waits
  // with; a group keeps its place in the queue.
  draw(group: string, draw: () => void): void;
  // Forgets what `group` waits with.
  cancel(group: string): void;
}

export function ownFrames(request: FrameRequest): OwnFrames {
  const waiting = new Map<string, () => void>();
  let asked = false;
  const run = () => {
    asked = false;
    const next = waiting.entries().next();
    if (next.done) return;
    const [group, draw] = next.value;
    waiting.delete(group);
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
      waiting.set(group, draw);
      ask();
    },
    cancel(group) {
      waiting.delete(group);
    },
  };
}

// The page's one set of own frames.
export const pageFrames: OwnFrames = ownFrames((callback) => requestAnimationFrame(callback));
