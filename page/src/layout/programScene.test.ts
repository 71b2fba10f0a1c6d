import { describe, expect, it } from "vitest";
import type { ObsLinkState } from "../obs/obsLink";
import { ObsStore } from "../obs/obsStore";
import { forwardProgramScene } from "./programScene";

// The scene-changes sent while the link's state goes through `patches`,
// each one seen within the change that caused it.
function forwarded(patches: Partial<ObsLinkState>[]) {
  const store = new ObsStore();
  const sent: string[] = [];
  const stop = forwardProgramScene(store, { current: "" }, (id) => void sent.push(id));
  const within = patches.map((patch) => {
    const before = sent.length;
    store.apply(patch);
    return sent.slice(before);
  });
  stop();
  store.apply({ currentScene: "AFTER" });
  return { sent, within };
}

describe("OBS's program scene as scene-change", () => {
  it.each([
    [
      "is sent in lower case within the change that brings it",
      [{ isConnected: true }, { currentScene: "PAUSE" }],
      [[], ["pause"]],
    ],
    ["waits for the link to be up", [{ currentScene: "PAUSE" }, { isConnected: true }], [[], ["pause"]]],
    [
      "is not sent again for the same scene after a reconnect",
      [
        { isConnected: true, currentScene: "PAUSE" },
        { isConnected: false, currentScene: "" },
        { isConnected: true },
        { currentScene: "PAUSE" },
      ],
      [["pause"], [], [], []],
    ],
    [
      "follows every new scene",
      [{ isConnected: true, currentScene: "PAUSE" }, { currentScene: "STANDBY" }, { currentScene: "PAUSE" }],
      [["pause"], ["standby"], ["pause"]],
    ],
  ])("%s", (_, patches, within) => {
    const result = forwarded(patches);
    expect(result.within).toEqual(within);
    expect(result.sent).toEqual(within.flat());
  });

  it("sends the scene the link already holds when it starts following", () => {
    const store = new ObsStore();
    store.apply({ isConnected: true, currentScene: "INTRO" });
    const sent: string[] = [];
    forwardProgramScene(store, { current: "" }, (id) => void sent.push(id));
    expect(sent).toEqual(["intro"]);
  });
});
