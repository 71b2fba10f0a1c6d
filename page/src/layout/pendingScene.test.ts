import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PendingScene, SCENE_PENDING_MS } from "./pendingScene";

describe("pending scene", () => {
  let seen: string[];
  let pending: PendingScene;
  beforeEach(() => {
    vi.useFakeTimers();
    seen = [];
    pending = new PendingScene((id) => seen.push(id));
  });
  afterEach(() => vi.useRealTimers());

  it("shows the clicked scene at once and ends when OBS reports", () => {
    pending.begin("intro");
    expect(seen).toEqual(["intro"]);
    pending.end();
    pending.end();
    vi.advanceTimersByTime(SCENE_PENDING_MS);
    expect(seen).toEqual(["intro", ""]);
  });

  it("ends on its own when OBS never answers", () => {
    pending.begin("pause");
    vi.advanceTimersByTime(SCENE_PENDING_MS - 1);
    expect(seen).toEqual(["pause"]);
    vi.advanceTimersByTime(1);
    expect(seen).toEqual(["pause", ""]);
  });

  it("restarts its time for a second click", () => {
    pending.begin("pause");
    vi.advanceTimersByTime(SCENE_PENDING_MS - 100);
    pending.begin("outro");
    vi.advanceTimersByTime(SCENE_PENDING_MS - 100);
    expect(seen).toEqual(["pause", "outro"]);
    vi.advanceTimersByTime(100);
    expect(seen).toEqual(["pause", "outro", ""]);
  });
});
