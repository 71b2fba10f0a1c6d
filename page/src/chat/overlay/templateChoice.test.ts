import { afterEach, describe, expect, it, vi } from "vitest";
import { browseTemplate } from "./templateChoice";

afterEach(() => vi.restoreAllMocks());

const PATH = "/home/me/overlay.html";

describe("browseTemplate", () => {
  it("takes the path and the width of the #chat-wrapper rule", async () => {
    const log = vi.spyOn(console, "log").mockImplementation(() => {});
    const choice = await browseTemplate({
      pickHtmlFile: async () => PATH,
      readTextFile: async () => "<style>#chat-wrapper { width: 360px; }</style>",
    });
    expect(choice).toEqual({ path: PATH, width: 360 });
    expect(log).toHaveBeenCalledWith("Auto-detected chat width: 360px");
  });

  it.each<[string, () => Promise<string>]>([
    ["without a rule", async () => "<div id=chat-wrapper></div>"],
    ["binary content", async () => "\u0000\ufffd\ufffdPNG\u0000"],
    ["a file it cannot read", () => Promise.reject("cannot read " + PATH)],
  ])("keeps the width for a template %s", async (_name, readTextFile) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(await browseTemplate({ pickHtmlFile: async () => PATH, readTextFile })).toEqual({ path: PATH, width: null });
  });

  it("logs a failed read with its own text", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    await browseTemplate({ pickHtmlFile: async () => PATH, readTextFile: () => Promise.reject("too large") });
    expect(error).toHaveBeenCalledWith("Failed to read template for width parsing", "too large");
  });

  it.each<[string, () => Promise<string | string[] | null>]>([
    ["a cancelled dialog", async () => null],
    ["several paths", async () => [PATH, PATH]],
    ["a failed dialog", () => Promise.reject(new Error("no portal"))],
  ])("changes nothing after %s", async (_name, pickHtmlFile) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const readTextFile = vi.fn(async () => "");
    expect(await browseTemplate({ pickHtmlFile, readTextFile })).toBeNull();
    expect(readTextFile).not.toHaveBeenCalled();
  });
});
