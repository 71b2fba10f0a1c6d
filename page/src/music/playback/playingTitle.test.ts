import { describe, expect, it } from "vitest";
import { NO_TITLE, TitleStore } from "./playingTitle";

describe("the playing title", () => {
  it("starts with no track and tells its readers of each change, not of a repeat", () => {
    const store = new TitleStore();
    const seen: string[] = [];
    const stop = store.subscribe(() => seen.push(store.get().text));
    expect(store.get()).toEqual(NO_TITLE);
    store.set({ text: "Song", lit: true });
    store.set({ text: "Song", lit: true });
    store.set({ text: "Song (STOPPED)", lit: false });
    stop();
    store.set(NO_TITLE);
    expect(seen).toEqual(["Song", "Song (STOPPED)"]);
    expect(store.get()).toEqual(NO_TITLE);
  });
});
