// Fakes for the go-live flow's tests: profiles in memory, a scripted live
// video lookup and the OBS operations that the flow sends.
import type { Platform } from "../settings/keys";
import type { ObsOperations } from "../obs/operations";
import type { StreamProfile } from "../profiles/streamProfile";
import { profile as emptyProfile } from "../profiles/testing";
import type { TwitchSettings } from "../twitch/twitchSettings";
import { NoticeSlot } from "./noticeSlot";
import { GoLiveFlow, INITIAL_GO_LIVE_STATE, type GoLiveDeps, type GoLiveState } from "./goLiveFlow";

// A normal profile with a stream key, the given fields over it.
export function profile(fields: Partial<StreamProfile> = {}): StreamProfile {
  return emptyProfile({ id: "p1", title: "Broadcast", streamKey: "key-1", ...fields });
}

export const FIXED = profile({ id: "fixed", isFixedKey: true, channelUrl: "https://example.test/@chan" });

type Lookup = (channelUrl: string) => Promise<string>;

export class GoLiveWorld {
  platform: Platform = "youtube";
  isStreaming = false;
  profiles: StreamProfile[] = [];
  activeProfileId = "";
  twitch: TwitchSettings | null = null;
  state: GoLiveState = INITIAL_GO_LIVE_STATE;
  cleanups = 0;
  readonly notices = new NoticeSlot();
  readonly lookups: string[] = [];
  // Answers each lookup; rejects with "Video ID not found" unless set.
  lookup: Lookup = () => Promise.reject(new Error("Video ID not found"));
  readonly obs: Pick<ObsOperations, "toggleStream" | "stopStream" | "setStreamSettings"> & {
    toggles: number;
    stops: number;
    settings: [string, string][];
  };
  readonly flow: GoLiveFlow;

  constructor(overrides: Partial<GoLiveDeps> = {}) {
    const obs = {
      toggles: 0,
      stops: 0,
      settings: [] as [string, string][],
      toggleStream: async () => {
        obs.toggles++;
      },
      stopStream: async () => {
        obs.stops++;
      },
      setStreamSettings: async (server: string, key: string) => {
        obs.settings.push([server, key]);
        return true;
      },
    };
    this.obs = obs;
    this.flow = new GoLiveFlow({
      view: () => ({
        platform: this.platform,
        isStreaming: this.isStreaming,
        activeProfileId: this.activeProfileId,
        activeProfile: this.profiles.find((p) => p.id === this.activeProfileId),
      }),
      obs,
      updateProfile: async (id, fields) => {
        this.profiles = this.profiles.map((p) => (p.id === id ? { ...p, ...fields } : p));
      },
      deleteProfile: async (id) => {
        this.profiles = this.profiles.filter((p) => p.id !== id);
      },
      readTwitchSettings: async () => this.twitch,
      detectLiveVideoId: (channelUrl) => {
        this.lookups.push(channelUrl);
        return this.lookup(channelUrl);
      },
      sendStreamCleanup: () => this.cleanups++,
      notify: (text, ms) => this.notices.show(text, ms),
      onChange: (patch) => (this.state = { ...this.state, ...patch }),
      ...overrides,
    });
  }

  use(...profiles: StreamProfile[]): this {
    this.profiles = profiles;
    this.activeProfileId = profiles[0]?.id ?? "";
    return this;
  }

  get notice(): string | null {
    return this.notices.getText();
  }

  streamUrlOf(id: string): string | undefined {
    return this.profiles.find((p) => p.id === id)?.streamUrl;
  }
}
