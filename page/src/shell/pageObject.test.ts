// The shell's injected page object (src/shell/js/core.js), run against a
// window whose bridge answers calls the way the native side would.
import { describe, expect, it } from "vitest";
import coreScript from "../../../src/shell/js/core.js?raw";
import type { PageObject } from "./core";

type Listener = (event: { source: unknown; data: unknown }) => void;
interface Call {
  id: string;
  cmd: string;
  args: Record<string, unknown>;
}

class FakeWindow {
  __TANDREL__?: PageObject;
  private listener?: Listener;
  readonly calls: Call[] = [];

  postMessage(message: unknown): void {
    const m = message as Call & { __tandrel: string };
    if (m.__tandrel === "call") this.calls.push({ id: m.id, cmd: m.cmd, args: m.args });
  }
  addEventListener(_type: "message", listener: Listener): void {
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

const ASSET_ORIGIN = "test-asset://localhost";

function injected(): { win: FakeWindow; shell: PageObject } {
  const win = new FakeWindow();
  const makeApi = new Function("window", `return (${coreScript}\n)`)(win) as (config: object) => void;
  makeApi({ assetOrigin: ASSET_ORIGIN });
  return { win, shell: win.__TANDREL__! };
}

describe("the injected page object", () => {
  it("matches answers to calls by id, in any order", async () => {
    const { win, shell } = injected();
    const first = shell.core.invoke("greet", { name: "a" });
    const second = shell.core.invoke("greet", { name: "b" });
    expect(win.calls.map((c) => c.args)).toEqual([{ name: "a" }, { name: "b" }]);
    win.answer(1, true, "B");
    win.answer(0, false, "Command greet not found");
    await expect(second).resolves.toBe("B");
    await expect(first).rejects.toBe("Command greet not found");
  });

  it("resolves a command without result as null and sends an empty object by default", async () => {
    const { win, shell } = injected();
    const call = (shell.core.invoke as (cmd: string) => Promise<unknown>)("stop_bgm");
    expect(win.calls[0]!.args).toEqual({});
    win.answer(0, true, undefined);
    await expect(call).resolves.toBeNull();
  });

  it("ignores messages from other windows and answers it does not own", async () => {
    const { win, shell } = injected();
    const call = shell.core.invoke("greet", { name: "x" });
    const id = win.calls[0]!.id;
    win.deliver({ __tandrel: "reply", id, ok: true, value: "forged" }, {});
    win.deliver({ __tandrel: "reply", id: "other:0", ok: true, value: "not ours" });
    win.deliver({ __tandrel: "reply", id, ok: true, value: "real" });
    await expect(call).resolves.toBe("real");
  });

  it("registers listeners natively, with the period a listener asks for, and hands events to the listeners of their name until unlistened", async () => {
    const { win, shell } = injected();
    const seen: unknown[] = [];
    const first = shell.event.listen("bgm-meter-update", (e) => seen.push(e.payload));
    expect(win.calls[0]).toMatchObject({ cmd: "shell:event|listen" });
    expect(win.calls[0]!.args).toEqual({ event: "bgm-meter-update" });
    win.answer(0, true, 7);
    const unlisten = await first;
    const second = shell.event.listen("chat-message-received", () => seen.push("wrong"), { periodMs: 250 });
    expect(win.calls[1]!.args).toEqual({ event: "chat-message-received", periodMs: 250 });
    win.answer(1, true, 8);
    await second;
    win.deliver({ __tandrel: "event", event: "bgm-meter-update", payload: { l: 1 } });
    void unlisten();
    expect(win.calls[2]).toMatchObject({
      cmd: "shell:event|unlisten",
      args: { event: "bgm-meter-update", eventId: 7 },
    });
    win.deliver({ __tandrel: "event", event: "bgm-meter-update", payload: { l: 2 } });
    expect(seen).toEqual([{ l: 1 }]);
  });

  it("hands a batch of events to their listeners in order, past a listener that throws", async () => {
    const { win, shell } = injected();
    const seen: unknown[] = [];
    const listening = [
      shell.event.listen("chat-message-received", (e) => seen.push(e.payload)),
      shell.event.listen("chat-message-received", () => {
        throw new Error("listener failed");
      }),
      shell.event.listen("bgm-play-error", (e) => seen.push(e.payload)),
    ];
    listening.forEach((_, i) => win.answer(i, true, i));
    await Promise.all(listening);
    win.deliver({
      __tandrel: "events",
      events: [
        { event: "chat-message-received", payload: 1 },
        { event: "unheard", payload: 2 },
        { event: "bgm-play-error", payload: 3 },
        { event: "chat-message-received", payload: 4 },
      ],
    });
    expect(seen).toEqual([1, 3, 4]);
  });

  it("rejects a listen the native side refuses", async () => {
    const { win, shell } = injected();
    const listening = shell.event.listen("bad name", () => {});
    win.answer(0, false, "invalid event name");
    await expect(listening).rejects.toBe("invalid event name");
  });

  it("shows a local file under the asset origin the shell gave it", () => {
    expect(injected().shell.core.convertFileSrc("/music/a b#.png")).toBe(ASSET_ORIGIN + "/%2Fmusic%2Fa%20b%23.png");
  });
});
