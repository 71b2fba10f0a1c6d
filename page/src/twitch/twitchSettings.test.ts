import { afterEach, describe, expect, it, vi } from "vitest";
import { FakeCredentials } from "../profiles/testing";
import { FakeSettings, FakeStore } from "../settings/testing";
import {
  normalizeTwitchChannel,
  readTwitchSettings,
  TWITCH_KEY_CREDENTIAL,
  writeTwitchSettings,
} from "./twitchSettings";

afterEach(() => vi.restoreAllMocks());

describe("normalizeTwitchChannel", () => {
  it.each([
    ["", ""],
    [undefined, ""],
    ["  @SomeName  ", "somename"],
    ["somename", "somename"],
    ["@@name", "@name"],
    ["https://www.twitch.tv/Pelmo_Stream", "pelmo_stream"],
    ["http://twitch.tv/pelmo_stream/videos?filter=all", "pelmo_stream"],
    ["WWW.TWITCH.TV/Pelmo-x", "pelmo"],
    ["twitch.tv/a_1", "a_1"],
    ["見て https://twitch.tv/Pelmo_Stream です", "pelmo_stream"],
    ["https://twitchXtv/name", "https://twitchxtv/name"],
  ])("reads %j as %j", (text, name) => {
    expect(normalizeTwitchChannel(text)).toBe(name);
  });
});

function deps(stored: Record<string, unknown> = {}, keys: Record<string, string> = {}) {
  const store = new FakeStore(stored);
  const settings = new FakeSettings(store);
  const credentials = new FakeCredentials(keys);
  return { store, credentials, deps: { openSettings: () => settings.loaded(), credentials } };
}

describe("the Twitch settings record", () => {
  it("is nothing while settings.json holds none", async () => {
    await expect(readTwitchSettings(deps().deps)).resolves.toBeNull();
    await expect(readTwitchSettings(deps({ twitchSettings: "x" }).deps)).resolves.toBeNull();
  });

  it("reads the key from the credential storage, else the clear one an earlier run left", async () => {
    const old = { twitchSettings: { channelName: "pelmo", streamKey: "live_clear", customRtmpServer: 7 } };
    await expect(readTwitchSettings(deps(old).deps)).resolves.toEqual({
      channelName: "pelmo",
      streamKey: "live_clear",
      customRtmpServer: "",
    });
    await expect(readTwitchSettings(deps(old, { [TWITCH_KEY_CREDENTIAL]: "live_kept" }).deps)).resolves.toMatchObject({
      streamKey: "live_kept",
    });
    const locked = deps(old);
    locked.credentials.unreadable.add(TWITCH_KEY_CREDENTIAL);
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    await expect(readTwitchSettings(locked.deps)).resolves.toMatchObject({ streamKey: "live_clear" });
    expect(JSON.stringify(logged.mock.calls)).not.toContain("live_");
  });

  it("writes channel and server to settings.json and the key only to the credential storage", async () => {
    const { store, credentials, deps: d } = deps({ twitchSettings: { channelName: "a", streamKey: "live_clear" } });
    await writeTwitchSettings({ channelName: "pelmo", streamKey: "live_new", customRtmpServer: "" }, d);
    expect(store.values.get("twitchSettings")).toEqual({ channelName: "pelmo", customRtmpServer: "" });
    expect(store.saves).toBe(1);
    expect(credentials.entries.get(TWITCH_KEY_CREDENTIAL)).toBe("live_new");
    await writeTwitchSettings({ channelName: "pelmo", streamKey: "", customRtmpServer: "" }, d);
    expect(credentials.entries.has(TWITCH_KEY_CREDENTIAL)).toBe(false);
  });

  it("leaves settings.json as it was when the credential storage refuses the key", async () => {
    const old = { twitchSettings: { channelName: "a", streamKey: "live_clear", customRtmpServer: "" } };
    const { store, credentials, deps: d } = deps(old);
    credentials.failWrites = true;
    await expect(
      writeTwitchSettings({ channelName: "b", streamKey: "live_x", customRtmpServer: "" }, d),
    ).rejects.toMatch(/cannot store/);
    expect(store.values.get("twitchSettings")).toEqual(old.twitchSettings);
    expect(store.saves).toBe(0);
  });
});
