import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { STATUS_MS, TwitchPanelModel, type TwitchPanelDeps } from "./twitchPanelModel";
import type { TwitchSettings } from "./twitchSettings";

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function panel(stored: TwitchSettings | null = null, overrides: Partial<TwitchPanelDeps> = {}) {
  const calls: string[] = [];
  const written: TwitchSettings[] = [];
  let clipboard = "";
  const deps: TwitchPanelDeps = {
    read: async () => stored,
    write: async (settings) => void written.push(settings),
    stopMonitor: async () => void calls.push("stop"),
    startMonitor: async (channel) => void calls.push(`start ${channel}`),
    readClipboard: async () => clipboard,
    ...overrides,
  };
  const model = new TwitchPanelModel(deps, () => {});
  return { model, calls, written, state: model.getState, clip: (text: string) => (clipboard = text) };
}

describe("TwitchPanelModel", () => {
  it("restarts the reader for the stored channel on load, then fills key and server", async () => {
    const p = panel({ channelName: "pelmo", streamKey: "live_k", customRtmpServer: "rtmp://x/app/" });
    await p.model.load();
    expect(p.calls).toEqual(["stop", "start pelmo"]);
    expect(p.state()).toMatchObject({ channel: "pelmo", streamKey: "live_k", server: "rtmp://x/app/" });
  });

  it("starts no reader with nothing stored, nor once the panel has gone", async () => {
    const empty = panel();
    await empty.model.load();
    expect(empty.calls).toEqual([]);
    expect(empty.state()).toMatchObject({ channel: "", streamKey: "", server: "" });
    const gone = panel({ channelName: "pelmo", streamKey: "", customRtmpServer: "" });
    const loading = gone.model.load();
    gone.model.dispose();
    await loading;
    expect(gone.calls).toEqual([]);
  });

  it("after a remount starts the reader once, for the load of the new mount only", async () => {
    const p = panel({ channelName: "pelmo", streamKey: "", customRtmpServer: "" });
    const first = p.model.load();
    p.model.dispose();
    p.model.start();
    await Promise.all([first, p.model.load()]);
    expect(p.calls).toEqual(["stop", "start pelmo"]);
    expect(p.state()).toMatchObject({ channel: "pelmo" });
  });

  it("logs a failed load and stops there, leaving key and server empty", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const p = panel(
      { channelName: "pelmo", streamKey: "live_k", customRtmpServer: "s" },
      { stopMonitor: () => Promise.reject("no run time") },
    );
    await p.model.load();
    expect(logged).toHaveBeenCalledWith("Failed to load Twitch settings:", "no run time");
    expect(p.state()).toMatchObject({ channel: "pelmo", streamKey: "", server: "" });
  });

  it("saves the normalised channel and trimmed values, restarts the reader and shows SAVED for 3 s", async () => {
    const p = panel();
    p.model.edit("channel", "  https://www.twitch.tv/Pelmo_Stream/videos ");
    p.model.edit("streamKey", " live_k ");
    p.model.edit("server", "  ");
    await p.model.save();
    expect(p.written).toEqual([{ channelName: "pelmo_stream", streamKey: "live_k", customRtmpServer: "" }]);
    expect(p.calls).toEqual(["stop", "start pelmo_stream"]);
    expect(p.state()).toMatchObject({ channel: "pelmo_stream", status: "SAVED", saving: false });
    vi.advanceTimersByTime(STATUS_MS - 1);
    expect(p.state().status).toBe("SAVED");
    vi.advanceTimersByTime(1);
    expect(p.state().status).toBe("");
  });

  it("shows ERROR for 3 s when the record cannot be stored, and restarts nothing", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const p = panel(null, { write: () => Promise.reject("keyring locked") });
    p.model.edit("channel", "pelmo");
    await p.model.save();
    expect(logged).toHaveBeenCalledWith("Failed to save or connect Twitch chat:", "keyring locked");
    expect(p.calls).toEqual([]);
    expect(p.state().status).toBe("ERROR");
    vi.advanceTimersByTime(STATUS_MS);
    expect(p.state().status).toBe("");
  });

  it("keeps SAVE CONFIG off for a blank channel and while a save runs", async () => {
    let finish = () => {};
    const p = panel(null, { write: () => new Promise<void>((resolve) => (finish = resolve)) });
    p.model.edit("channel", "   ");
    expect(p.model.canSave()).toBe(false);
    await p.model.save();
    expect(p.written).toEqual([]);
    p.model.edit("channel", "pelmo");
    expect(p.model.canSave()).toBe(true);
    const saving = p.model.save();
    expect(p.model.canSave()).toBe(false);
    finish();
    await saving;
    expect(p.model.canSave()).toBe(true);
  });

  it("pastes the channel's name, the key and server trimmed, and ignores an empty or refused clipboard", async () => {
    const p = panel();
    p.clip(" https://twitch.tv/Pelmo ");
    await p.model.paste("channel");
    p.clip(" live_k ");
    await p.model.paste("streamKey");
    p.clip("");
    await p.model.paste("server");
    expect(p.state()).toMatchObject({ channel: "pelmo", streamKey: "live_k", server: "" });
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const refused = panel(null, { readClipboard: () => Promise.reject(new Error("NotAllowedError")) });
    await refused.model.paste("server");
    expect(logged).toHaveBeenCalledWith("Failed to read clipboard:", expect.any(Error));
  });

  it("normalises the channel field when it is left", () => {
    const p = panel();
    p.model.edit("channel", " @Pelmo ");
    expect(p.state().channel).toBe(" @Pelmo ");
    p.model.blurChannel();
    expect(p.state().channel).toBe("pelmo");
  });
});
