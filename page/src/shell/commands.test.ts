import { describe, expect, it } from "vitest";
import { invokeCommand, listenNative } from "./commands";
import type { PageObject, ShellEvent } from "./core";

// The injected page object, faked before the first call reaches it.
const calls: { cmd: string; args: Record<string, unknown> }[] = [];
const handlers = new Map<string, (event: ShellEvent<unknown>) => void>();
const fake: PageObject = {
  core: {
    invoke: async (cmd, args) => {
      calls.push({ cmd, args });
      return cmd === "is_obs_process_running" ? true : null;
    },
    convertFileSrc: (path) => path,
  },
  event: {
    listen: async (event, handler) => {
      handlers.set(event, handler);
      return async () => null;
    },
  },
};
(globalThis as { __TANDREL__?: PageObject }).__TANDREL__ = fake;

describe("the native commands and events", () => {
  it("calls a command by its name with its arguments, or an empty object when it takes none", async () => {
    await expect(invokeCommand("trigger_obs_startup_hotkey", { hotkey: "Ctrl+Alt+O" })).resolves.toBeNull();
    await expect(invokeCommand("is_obs_process_running")).resolves.toBe(true);
    expect(calls).toEqual([
      { cmd: "trigger_obs_startup_hotkey", args: { hotkey: "Ctrl+Alt+O" } },
      { cmd: "is_obs_process_running", args: {} },
    ]);
  });

  it("hands a native event's payload to its listener", async () => {
    const seen: unknown[] = [];
    await listenNative("bgm-play-error", (payload) => seen.push(payload.path));
    handlers.get("bgm-play-error")!({ event: "bgm-play-error", payload: { path: "/music/a.mp3" } });
    expect(seen).toEqual(["/music/a.mp3"]);
  });
});
