// One meter bar: a fill inside a box turned upside down, so the fill hangs
// from the box's top edge, which shows as the bottom. A new level changes the
// fill's height only: its corner stays put, so the web view repaints just the
// rows between the old top and the new one, not the whole bar (a bar moved or
// scaled is repainted whole). It is a style write, painted in the update that
// follows it: a canvas drawn would keep the web view's display link ticking
// sixty times a second between its processes, which costs more than the bars.

// Draws a bar `percent` high (0..100) from the bottom.
export interface MeterBar {
  show(percent: number): void;
}

// The part of the fill a bar writes (tests pass plain objects).
export interface BarFill {
  style: { height: string };
}

// A bar over `fill`, empty at the start. Its height is a share of its box,
// so it needs no measuring (a box on a hidden tab measures nothing); the web
// view paints the fill's edge on a whole device pixel.
export function fillBar(fill: BarFill): MeterBar {
  let shown = "0%";
  fill.style.height = shown;
  return {
    show(percent) {
      const height = `${Math.min(100, Math.max(0, percent))}%`;
      if (height === shown) return;
      fill.style.height = height;
      shown = height;
    },
  };
}

// The bar of a meter box, whose first child is its fill.
export const boxBar = (box: HTMLElement): MeterBar => fillBar(box.firstElementChild as HTMLElement);
