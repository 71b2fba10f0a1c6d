// The Twitch server and key as the synchronization sends them.
import { readStoredSetting } from "../settings/keys";
import { settingsStore } from "../settings/settingsStore";
import type { TwitchStreamTarget } from "./goLiveFlow";

export async function readTwitchStreamTarget(): Promise<TwitchStreamTarget | undefined> {
  const stored = await readStoredSetting(await settingsStore(), "twitchSettings");
  return stored && { streamKey: stored.streamKey ?? "", customRtmpServer: stored.customRtmpServer ?? "" };
}
