import { afterEach, describe, expect, it, vi } from "vitest";
import { ShellClient, type PageObject, type ShellEvent } from "./core";

// A page object that records what the page asks of it.
class FakePageObject implements PageObject {
  readonly calls: { cmd: string; args: Record<string, unknown> }[] = [];
  readonly handlers = new Map<string, (event: ShellEvent<unknown>) => void>();
  readonly unlistened: string[] = [];
  unlistenFails = false;
  answer: Promise<unknown> = Promise.resolve(null);

  core = {
    invoke: (cmd: string, args: Record<string, unknown>) => {
      this.calls.push({ cmd, args });
      return this.answer;
    },
    convertFileSrc: (path: string) => `asset:${path}`,
  };
  event = {
    listen: async (event: string, handler: (event: ShellEvent<unknown>) => void) => {
      this.handlers.set(event, handler);
      return async () => {
        this.unlistened.push(event);
        if (this.unlistenFails) throw "no such listener";
      };
    },
  };
}

afterEach(() => vi.restoreAllMocks());

describe("ShellClient", () => {
  it("hands calls to the page object with an empty object by default and passes its answer on", async () => {
    const page = new FakePageObject();
    const shell = new ShellClient(page);
    page.answer = Promise.resolve("B");
    await expect(shell.invoke("greet", { name: "b" })).resolves.toBe("B");
    page.answer = Promise.reject("Command greet not found");
    await expect(shell.invoke("stop_bgm")).rejects.toBe("Command greet not found");
    expect(page.calls).toEqual([
      { cmd: "greet", args: { name: "b" } },
      { cmd: "stop_bgm", args: {} },
    ]);
  });

  it("listens through the page object, and an unlisten the native side refuses is only logged", async () => {
    const page = new FakePageObject();
    const shell = new ShellClient(page);
    const seen: unknown[] = [];
    const unlisten = await shell.listen<{ l: number }>("bgm-meter-update", (e) => seen.push(e.payload));
    page.handlers.get("bgm-meter-update")!({ event: "bgm-meter-update", payload: { l: 1 } });
    expect(seen).toEqual([{ l: 1 }]);
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    page.unlistenFails = true;
    unlisten();
    await vi.waitFor(() => expect(logged).toHaveBeenCalledWith("Failed to unlisten:", "no such listener"));
    expect(page.unlistened).toEqual(["bgm-meter-update"]);
  });

  it("takes local file addresses from the page object", () => {
    expect(new ShellClient(new FakePageObject()).convertFileSrc("/a b.png")).toBe("asset:/a b.png");
  });
});
