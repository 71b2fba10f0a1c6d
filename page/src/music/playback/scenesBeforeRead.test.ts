import { describe, expect, it } from "vitest";
import { ScenesBeforeRead } from "./scenesBeforeRead";

// Steps: a scene id, or "read" for the library's read.
function followed(steps: string[]) {
  const seen: string[] = [];
  const gate = new ScenesBeforeRead((scene) => void seen.push(scene));
  const within = steps.map((step) => {
    const before = seen.length;
    if (step === "read") gate.libraryRead();
    else gate.scene(step);
    return seen.slice(before);
  });
  return within;
}

describe("scene changes before the library is read", () => {
  it.each([
    ["follows scenes at once once read", ["read", "pause", "standby"], [[], ["pause"], ["standby"]]],
    ["follows the one scene that came before, at the read", ["pause", "read"], [[], ["pause"]]],
    ["keeps only the newest of those", ["pause", "standby", "read", "read"], [[], [], ["standby"], []]],
    ["follows nothing at a read without a scene", ["read", "read"], [[], []]],
  ])("%s", (_, steps, within) => {
    expect(followed(steps)).toEqual(within);
  });
});
