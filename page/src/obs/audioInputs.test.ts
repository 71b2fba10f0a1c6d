import { describe, expect, it } from "vitest";
import { assignableInputNames, sameNames } from "./audioInputs";

describe("assignableInputNames", () => {
  it("takes inputs with levels or a microphone-like name, sorted by code unit", () => {
    const inputs = [
      { inputName: "desktop", inputLevelsMul: [[0.1, 0.2, 0.2]] },
      { inputName: "Silent", inputLevelsMul: [] },
      { inputName: "Mic/Aux", inputLevelsMul: [] },
      { inputName: "USB MICROPHONE" },
      { inputName: "配信用マイク", inputLevelsMul: [] },
      { inputName: "Zoom Aux" },
      { inputName: "Game", inputLevelsMul: [[0, 0, 0]] },
      // "mic" inside another word still matches
      { inputName: "Comic Sans Music", inputLevelsMul: [] },
      { inputName: "camera" },
    ];
    expect(assignableInputNames(inputs)).toEqual([
      "Comic Sans Music",
      "Game",
      "Mic/Aux",
      "USB MICROPHONE",
      "Zoom Aux",
      "desktop",
      "配信用マイク",
    ]);
  });
});

describe("sameNames", () => {
  it.each([
    [["a", "b"], ["a", "b"], true],
    [["a", "b"], ["b", "a"], false],
    [["a"], ["a", "b"], false],
    [[], [], true],
  ])("%j vs %j", (a, b, expected) => expect(sameNames(a, b)).toBe(expected));
});
