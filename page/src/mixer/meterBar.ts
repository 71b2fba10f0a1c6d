// One meter bar drawn on a canvas of its own. A new level fills or clears
// only the rows between the old top and the new one: a canvas repaints just
// what was drawn on it, and drawing changes no style, so a meter frame costs
// the web view neither a style pass nor a layout, and the box it repaints
// spans the rows that moved rather than the bars from their tops down.

// Draws a bar `percent` high (0..100) from the bottom.
export interface MeterBar {
  show(percent: number): void;
}

// The canvas calls a bar makes (tests pass a recorder).
export interface BarPen {
  fill(y: number, rows: number): void;
  clear(y: number, rows: number): void;
}

// Rows of a bar `height` rows high at `percent`; whole rows keep each top crisp.
export const barRows = (percent: number, height: number): number =>
  Math.round((Math.min(100, Math.max(0, percent)) / 100) * height);

// A bar on `pen`, `height` rows high, empty at the start.
export function penBar(pen: BarPen, height: number): MeterBar {
  let shown = 0;
  return {
    show(percent) {
      const rows = barRows(percent, height);
      if (rows > shown) pen.fill(height - rows, rows - shown);
      else if (rows < shown) pen.clear(height - shown, shown - rows);
      shown = rows;
    },
  };
}

// A bar on a canvas sized to its box in device pixels, in the canvas's own
// text colour (so the theme's class chooses it).
export function canvasBar(canvas: HTMLCanvasElement): MeterBar {
  const scale = window.devicePixelRatio || 1;
  canvas.width = Math.max(1, Math.round(canvas.clientWidth * scale));
  canvas.height = Math.max(1, Math.round(canvas.clientHeight * scale));
  const context = canvas.getContext("2d");
  if (!context) return { show() {} };
  context.fillStyle = getComputedStyle(canvas).color;
  const width = canvas.width;
  return penBar(
    {
      fill: (y, rows) => context.fillRect(0, y, width, rows),
      clear: (y, rows) => context.clearRect(0, y, width, rows),
    },
    canvas.height,
  );
}
