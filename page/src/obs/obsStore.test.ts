import { describe, expect, it } from "vitest";
import { INITIAL_OBS_STATS } from "./health";
import { INITIAL_LINK_STATE, type ObsLinkState } from "./obsLink";
import { ObsStore } from "./obsStore";

// A store that has seen `before`, and what one more patch does to it.
function afterPatch(before: Partial<ObsLinkState>, patch: Partial<ObsLinkState>) {
  const store = new ObsStore();
  store.apply(before);
  const old = store.get();
  let heard = 0;
  store.subscribe(() => heard++);
  store.apply(patch);
  const next = store.get();
  const changed = (Object.keys(next) as (keyof ObsLinkState)[]).filter((key) => next[key] !== old[key]);
  return { heard, changed, next };
}

const shot = "data:image/jpeg;base64,AAAA";

describe("ObsStore", () => {
  it("starts with the link's initial state", () => {
    expect(new ObsStore().get()).toEqual(INITIAL_LINK_STATE);
  });

  // What a poll or an event hands the store, and which members its readers see change.
  it.each<[string, Partial<ObsLinkState>, Partial<ObsLinkState>, (keyof ObsLinkState)[]]>([
    ["the same picture again", { previewImage: shot }, { previewImage: `data:image/jpeg;base64,${"AAAA"}` }, []],
    ["a new picture", { previewImage: shot }, { previewImage: shot + "BBBB" }, ["previewImage"]],
    ["equal figures in a new object", {}, { obsStats: { ...INITIAL_OBS_STATS } }, []],
    ["one changed figure", {}, { obsStats: { ...INITIAL_OBS_STATS, renderHealth: 75 } }, ["obsStats"]],
    ["the same inputs in a new list", { audioInputs: ["Mic/Aux"] }, { audioInputs: ["Mic/Aux"] }, []],
    ["another input", { audioInputs: ["Mic/Aux"] }, { audioInputs: ["Mic/Aux", "Desktop"] }, ["audioInputs"]],
    [
      "a poll with only the picture new",
      { isConnected: true, previewImage: shot },
      { isConnected: true, previewImage: "x", obsStats: { ...INITIAL_OBS_STATS } },
      ["previewImage"],
    ],
    [
      "a loss",
      { isConnected: true, previewImage: shot },
      { isConnected: false, previewImage: null },
      ["isConnected", "previewImage"],
    ],
    ["nothing", { isConnected: true }, {}, []],
  ])("%s", (_, before, patch, expected) => {
    const { heard, changed, next } = afterPatch(before, patch);
    expect(changed.sort()).toEqual([...expected].sort());
    expect(heard).toBe(expected.length > 0 ? 1 : 0);
    expect(next).toMatchObject(patch);
  });

  it("keeps the held figures object while no figure changes, so a figure's readers see the same value", () => {
    const store = new ObsStore();
    const held = store.get().obsStats;
    store.apply({ obsStats: { ...INITIAL_OBS_STATS } });
    expect(store.get().obsStats).toBe(held);
    store.apply({ obsStats: { ...INITIAL_OBS_STATS, currentBitrate: 6000 } });
    expect(store.get().obsStats).toEqual({ ...INITIAL_OBS_STATS, currentBitrate: 6000 });
    expect(store.get().obsStats.micActive).toBe(held.micActive);
  });

  it("stops telling a listener that unsubscribed", () => {
    const store = new ObsStore();
    let heard = 0;
    const stop = store.subscribe(() => heard++);
    store.apply({ isConnected: true });
    stop();
    store.apply({ isConnected: false });
    expect(heard).toBe(1);
  });
});
