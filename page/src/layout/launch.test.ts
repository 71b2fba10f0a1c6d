import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { launchOrConnectObs, type LaunchDeps } from "./launch";

function deps(overrides: Partial<LaunchDeps> = {}) {
  const log: string[] = [];
  const d: LaunchDeps = {
    reconnect: vi.fn(async () => {
      log.push("connect");
      return false;
    }),
    triggerHotkey: vi.fn(async (hotkey: string) => {
      log.push(`hotkey ${hotkey}`);
    }),
    isObsRunning: vi.fn(async () => {
      log.push("check");
      return false;
    }),
    sleep: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
    setStatus: (text) => log.push(`status ${text}`),
    showAddressHint: () => log.push("hint"),
    ...overrides,
  };
  return { d, log };
}

describe("launch or connect", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("with a hotkey and OBS not running: hotkey, 3 s, one connect, check, no hint", async () => {
    const { d, log } = deps();
    const done = launchOrConnectObs("Ctrl+Alt+O", d);
    await vi.advanceTimersByTimeAsync(2999);
    expect(log).toEqual(["status LAUNCHING...", "connect", "hotkey Ctrl+Alt+O"]);
    await vi.advanceTimersByTimeAsync(1);
    await done;
    expect(log).toEqual(["status LAUNCHING...", "connect", "hotkey Ctrl+Alt+O", "connect", "check"]);
  });

  it("OBS running but unreachable: seven tries 3 s apart, then the hint", async () => {
    const { d, log } = deps({ isObsRunning: async () => true });
    const done = launchOrConnectObs("", d);
    await vi.advanceTimersByTimeAsync(7 * 3000);
    await done;
    const statuses = log.filter((l) => l.startsWith("status"));
    expect(statuses).toEqual([
      "status CONNECTING...",
      ...[1, 2, 3, 4, 5, 6, 7].map((n) => `status CONNECTING (${n}/7)...`),
    ]);
    expect(log.filter((l) => l === "connect")).toHaveLength(8);
    expect(log.at(-1)).toBe("hint");
  });

  it("stops at the first successful connect", async () => {
    let calls = 0;
    const { d, log } = deps({ reconnect: async () => ++calls === 3, isObsRunning: async () => true });
    const done = launchOrConnectObs("", d);
    await vi.advanceTimersByTimeAsync(20_000);
    await done;
    expect(calls).toBe(3);
    expect(log).not.toContain("hint");
  });

  it("a refused hotkey ends the sequence with a log line", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const { d, log } = deps({ triggerHotkey: async () => Promise.reject("no display") });
    await launchOrConnectObs("Ctrl+O", d);
    expect(log).toEqual(["status LAUNCHING...", "connect"]);
    expect(error).toHaveBeenCalledWith(expect.stringContaining("hotkey"), "no display");
    error.mockRestore();
  });
});
