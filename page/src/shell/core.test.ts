import { describe, expect, it } from "vitest";
import { ShellClient, type BridgeWindow } from "./core";

// A window whose bridge answers calls the way the native side would.
class FakeWindow implements BridgeWindow {
  private listener?: (event: { source: unknown; data: unknown }) => void;
  readonly calls: { id: string; cmd: string; args: Record<string, unknown> }[] = [];

  postMessage(message: unknown): void {
    const m = message as { __tandrel: string; id: string; cmd: string; args: Record<string, unknown> };
    if (m.__tandrel === "call") this.calls.push(m);
  }
  addEventListener(_type: "message", listener: (event: { source: unknown; data: unknown }) => void): void {
    this.listener = listener;
  }
  deliver(data: unknown, source: unknown = this): void {
    this.listener?.({ source, data });
  }
  answer(index: number, ok: boolean, payload: unknown): void {
    const id = this.calls[index]!.id;
    this.deliver(ok ? { __tandrel: "reply", id, ok, value: payload } : { __tandrel: "reply", id, ok, error: payload });
  }
}

describe("ShellClient", () => {
  it("matches answers to calls by id, in any order", async () => {
    const win = new FakeWindow();
    const shell = new ShellClient(win);
    const first = shell.invoke("greet", { name: "a" });
    const second = shell.invoke("greet", { name: "b" });
    expect(win.calls.map((c) => c.args)).toEqual([{ name: "a" }, { name: "b" }]);
    win.answer(1, true, "B");
    win.answer(0, false, "Command greet not found");
    await expect(second).resolves.toBe("B");
    await expect(first).rejects.toBe("Command greet not found");
  });

  it("resolves a command without result as null and sends an empty object by default", async () => {
    const win = new FakeWindow();
    const shell = new ShellClient(win);
    const call = shell.invoke("stop_bgm");
    expect(win.calls[0]!.args).toEqual({});
    win.answer(0, true, undefined);
    await expect(call).resolves.toBeNull();
  });

  it("ignores messages from other windows and answers it does not own", async () => {
    const win = new FakeWindow();
    const shell = new ShellClient(win);
    const call = shell.invoke("greet", { name: "x" });
    const id = win.calls[0]!.id;
    win.deliver({ __tandrel: "reply", id, ok: true, value: "forged" }, {});
    win.deliver({ __tandrel: "reply", id: "other:0", ok: true, value: "not ours" });
    win.deliver({ __tandrel: "reply", id, ok: true, value: "real" });
    await expect(call).resolves.toBe("real");
  });

  it("registers listeners natively and hands events to the listeners of their name until unlistened", async () => {
    const win = new FakeWindow();
    const shell = new ShellClient(win);
    const seen: unknown[] = [];
    const first = shell.listen<{ l: number }>("bgm-meter-update", (e) => seen.push(e.payload));
    expect(win.calls[0]).toMatchObject({ cmd: "shell:event|listen", args: { event: "bgm-meter-update" } });
    win.answer(0, true, 7);
    const unlisten = await first;
    const second = shell.listen("chat-message-received", () => seen.push("wrong"));
    win.answer(1, true, 8);
    await second;
    win.deliver({ __tandrel: "event", event: "bgm-meter-update", payload: { l: 1 } });
    unlisten();
    expect(win.calls[2]).toMatchObject({ cmd: "shell:event|unlisten", args: { event: "bgm-meter-update", eventId: 7 } });
    win.deliver({ __tandrel: "event", event: "bgm-meter-update", payload: { l: 2 } });
    expect(seen).toEqual([{ l: 1 }]);
  });

  it("rejects a listen the native side refuses", async () => {
    const win = new FakeWindow();
    const shell = new ShellClient(win);
    const listening = shell.listen("bad name", () => {});
    win.answer(0, false, "invalid event name");
    await expect(listening).rejects.toBe("invalid event name");
  });
});
