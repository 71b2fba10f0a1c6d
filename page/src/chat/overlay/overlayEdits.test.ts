import { describe, expect, it } from "vitest";
import {
  parseNumberField,
  positionFromTransform,
  setSceneOverrideField,
  toggleAllowedScene,
  toggleSceneOverride,
} from "./overlayEdits";
import { overlaySettings } from "./testing";

describe("number fields", () => {
  it.each([
    ["360", 360],
    ["12.9", 12],
    ["-40", -40],
    ["-7.5", -7],
    ["42px", 42],
    ["px42", 0],
    ["", 0],
    ["abc", 0],
  ])("%j stores %d", (text, value) => expect(parseNumberField(text)).toBe(value));
});

describe("allowed scenes", () => {
  it("appends a scene at the end and removes it again by its exact name", () => {
    const copy = overlaySettings({ allowedScenes: ["MAIN"] });
    const added = toggleAllowedScene(copy, "STANDBY");
    expect(added.overlay.allowedScenes).toEqual(["MAIN", "STANDBY"]);
    expect(toggleAllowedScene(added, "STANDBY").overlay.allowedScenes).toEqual(["MAIN"]);
    // "main" is another name to the dialog, so it is added beside "MAIN".
    expect(toggleAllowedScene(copy, "main").overlay.allowedScenes).toEqual(["MAIN", "main"]);
    expect(copy.overlay.allowedScenes).toEqual(["MAIN"]);
  });

  it("keeps a scene's override when the scene is taken out", () => {
    const copy = toggleSceneOverride(overlaySettings({ allowedScenes: ["PAUSE"] }), "PAUSE");
    expect(toggleAllowedScene(copy, "PAUSE").overlay.sceneTransforms?.PAUSE?.enabled).toBe(true);
  });
});

describe("scene overrides", () => {
  it("are made from the common values when first switched on, then flipped", () => {
    const copy = overlaySettings({ customX: 10, customY: 20, width: 300, height: 700 });
    const on = toggleSceneOverride(copy, "PAUSE");
    expect(on.overlay.sceneTransforms).toEqual({
      PAUSE: { enabled: true, customX: 10, customY: 20, width: 300, height: 700 },
    });
    expect(toggleSceneOverride(on, "PAUSE").overlay.sceneTransforms?.PAUSE?.enabled).toBe(false);
  });

  it("take one field without touching the others or other scenes", () => {
    const copy = toggleSceneOverride(toggleSceneOverride(overlaySettings(), "PAUSE"), "INTRO");
    const moved = setSceneOverrideField(copy, "PAUSE", "customY", -30);
    expect(moved.overlay.sceneTransforms?.PAUSE).toEqual({ ...copy.overlay.sceneTransforms?.PAUSE, customY: -30 });
    expect(moved.overlay.sceneTransforms?.INTRO).toEqual(copy.overlay.sceneTransforms?.INTRO);
  });
});

describe("a position read from OBS", () => {
  const overlay = overlaySettings({ width: 350, height: 800 }).overlay;
  it.each([
    [
      "halves round upwards",
      { positionX: 10.5, positionY: -2.5, boundsWidth: 299.5, boundsHeight: 600.49 },
      [11, -2, 300, 600],
    ],
    [
      "unset bounds take the copy's size",
      { positionX: 1, positionY: 2, boundsWidth: 0, boundsHeight: -5 },
      [1, 2, 350, 800],
    ],
    ["missing values count as 0", {}, [0, 0, 350, 800]],
    ["values that are not numbers count as 0", { positionX: "12", positionY: null }, [0, 0, 350, 800]],
  ])("%s", (_name, transform, [x, y, width, height]) => {
    expect(positionFromTransform(transform, overlay)).toEqual({ x, y, width, height });
  });

  it("falls back to 400 x 900 when the copy's size is 0", () => {
    const zero = overlaySettings({ width: 0, height: 0 }).overlay;
    expect(positionFromTransform({ boundsWidth: 0 }, zero)).toEqual({ x: 0, y: 0, width: 400, height: 900 });
  });
});
