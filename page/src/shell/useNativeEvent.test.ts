import { afterEach, describe, expect, it, vi } from "vitest";
import type { NativeEvents } from "./commands";
import type { ListenOptions } from "./core";
import { listenUntilRemoved } from "./useNativeEvent";

type Payload = NativeEvents["bgm-play-error"];

// A registration that the test resolves or rejects when it likes.
function fakeListen() {
  const state = {
    handler: undefined as ((payload: Payload) => void) | undefined,
    options: undefined as ListenOptions | undefined,
    unlistened: 0,
  };
  let resolve!: () => void;
  let reject!: (error: unknown) => void;
  const registered = new Promise<void>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  const listen = (_event: "bgm-play-error", handler: (payload: Payload) => void, options?: ListenOptions) => {
    state.handler = handler;
    state.options = options;
    return registered.then(() => () => void state.unlistened++);
  };
  return { state, listen, resolve, reject };
}

afterEach(() => vi.restoreAllMocks());

describe("listening to a native event until removed", () => {
  it.each([
    { when: "the registration resolves before the removal", resolveFirst: true },
    { when: "the removal comes before the registration resolves", resolveFirst: false },
  ])("unlistens exactly once when $when", async ({ resolveFirst }) => {
    const fake = fakeListen();
    const seen: string[] = [];
    const remove = listenUntilRemoved(fake.listen, "bgm-play-error", ({ path }) => seen.push(path), "failed");
    if (resolveFirst) fake.resolve();
    await vi.waitFor(() => expect(fake.state.handler).toBeDefined());
    fake.state.handler!({ path: "/a.mp3" });
    remove();
    remove();
    fake.state.handler!({ path: "/b.mp3" });
    fake.resolve();
    await vi.waitFor(() => expect(fake.state.unlistened).toBe(1));
    await Promise.resolve();
    expect(fake.state.unlistened).toBe(1);
    expect(seen).toEqual(["/a.mp3"]);
  });

  it("listens with the period asked for", () => {
    const fake = fakeListen();
    listenUntilRemoved(fake.listen, "bgm-play-error", () => {}, "failed", { periodMs: 250 })();
    expect(fake.state.options).toEqual({ periodMs: 250 });
  });

  it("removes the listener it replaces only once its own registration has settled", async () => {
    const fake = fakeListen();
    let replaced = 0;
    listenUntilRemoved(
      fake.listen,
      "bgm-play-error",
      () => {},
      "failed",
      { periodMs: 250 },
      () => replaced++,
    );
    await Promise.resolve();
    expect(replaced).toBe(0);
    fake.resolve();
    await vi.waitFor(() => expect(replaced).toBe(1));
  });

  it("logs a failed registration with its text and removes without throwing", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const fake = fakeListen();
    const remove = listenUntilRemoved(fake.listen, "bgm-play-error", () => {}, "Failed to listen:");
    fake.reject(new Error("no shell"));
    await vi.waitFor(() => expect(logged).toHaveBeenCalledWith("Failed to listen:", expect.any(Error)));
    remove();
    await Promise.resolve();
    expect(fake.state.unlistened).toBe(0);
  });
});
