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
