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

// Rows of a bar `height` rows high at `percent`; whole rows keep each top crisp.
export const barRows = (percent: number, height: number): number =>
  Math.round((Math.min(100, Math.max(0, percent)) / 100) * height);

// A bar `height` device pixels high over `fill`, empty at the start; `scale`
// is device pixels per CSS pixel.
export function fillBar(fill: BarFill, height: number, scale: number): MeterBar {
  let shown = 0;
  fill.style.height = "0px";
  return {
    show(percent) {
      const rows = barRows(percent, height);
      if (rows === shown) return;
      fill.style.height = `${rows / scale}px`;
      shown = rows;
    },
  };
}

// The bar of a meter box whose first child is its fill, sized to the box in
// device pixels.
export function boxBar(box: HTMLElement): MeterBar {
  const scale = window.devicePixelRatio || 1;
  return fillBar(box.firstElementChild as HTMLElement, Math.max(1, Math.round(box.clientHeight * scale)), scale);
}
