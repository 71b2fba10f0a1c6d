import { describe, expect, it } from "vitest";
import { cornerResize } from "./frame";

const start = { screenX: 1000, width: 540, height: 960, x: 100, y: 50 };

describe("corner resize", () => {
  it("never goes below 360 x 640", () => {
    expect(cornerResize("bottom-right", start, 0)).toEqual({ width: 360, height: 640 });
    expect(cornerResize("top-left", start, 5000)).toMatchObject({ width: 360, height: 640 });
  });

  it("keeps the opposite corner in place", () => {
    const grown = cornerResize("top-left", start, 1000 - 90);
    expect(grown).toEqual({ width: 630, height: 1120, position: { x: 10, y: -110 } });
    // bottom-right corner before and after: x + width, y + height
    expect(grown.position!.x + grown.width).toBe(start.x + start.width);
    expect(grown.position!.y + grown.height).toBe(start.y + start.height);
  });

  it("moves only what its corner needs", () => {
    expect(cornerResize("top-right", start, 1090)).toEqual({ width: 630, height: 1120, position: { x: 100, y: -110 } });
    expect(cornerResize("bottom-left", start, 910)).toEqual({ width: 630, height: 1120, position: { x: 10, y: 50 } });
    expect(cornerResize("bottom-right", start, 1090)).toEqual({ width: 630, height: 1120 });
  });

  it("rounds the height to whole pixels", () => {
    expect(cornerResize("bottom-right", start, 1001).height).toBe(Math.round(541 / (9 / 16)));
  });
});

describe("corner resize on a monitor", () => {
  const monitor = { x: 0, y: 0, width: 1200, height: 2000 };
  // Window 540 x 960 at (100, 50): right edge 640, bottom 1010.
  it.each([
    // corner, cursor x, expected width: the title bar stays on the monitor
    ["top-left", 0, Math.floor(1010 * (9 / 16))], // the top edge stops at the monitor's top
    ["top-right", 5000, Math.floor(1010 * (9 / 16))],
    ["bottom-left", 0, 640], // the left edge stops at the monitor's left
    ["bottom-right", 5000, 1100], // the right edge stops at the monitor's right
    ["top-left", 1000 - 20, 560], // inside the monitor nothing changes
  ] as const)("from the %s corner to x %d is %d wide", (corner, x, width) => {
    const rect = cornerResize(corner, start, x, monitor);
    expect(rect.width).toBe(width);
    expect(rect.height).toBe(Math.round(width / (9 / 16)));
    const position = rect.position ?? start;
    expect(position.y).toBeGreaterThanOrEqual(monitor.y);
    expect(position.x).toBeGreaterThanOrEqual(monitor.x);
    expect(position.x + rect.width).toBeLessThanOrEqual(monitor.x + monitor.width);
  });

  it("lets a window already past an edge shrink but not grow", () => {
    const high = { ...start, y: -100 };
    expect(cornerResize("top-left", high, 900, monitor).width).toBe(540);
    expect(cornerResize("top-left", high, 1100, monitor).width).toBe(440);
  });

  it("keeps the 360 x 640 minimum on a small monitor", () => {
    expect(cornerResize("top-left", start, 5000, { x: 0, y: 0, width: 300, height: 500 })).toMatchObject({
      width: 360,
      height: 640,
    });
  });

  it("works on a monitor that is not the first one", () => {
    const second = { x: 1200, y: 300, width: 1200, height: 2000 };
    const rect = cornerResize("top-left", { ...start, x: 1300, y: 400 }, 0, second);
    expect(rect.position!.y).toBe(400 + 960 - rect.height);
    expect(rect.position!.y).toBeGreaterThanOrEqual(300);
    expect(rect.position!.y).toBeLessThan(302);
  });
});
