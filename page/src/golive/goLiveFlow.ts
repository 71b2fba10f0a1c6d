// The go-live steps of the MIXER tab: sending a profile's server and key to
// OBS, starting and stopping the stream with a dialog each time, finding the
// live video of a fixed-key broadcast, and tidying up after a stream. The
// values it acts on (platform, profile, streaming) are read at each step.
import { TWITCH_RTMP_INGEST_URL, YOUTUBE_RTMP_INGEST_URL, YOUTUBE_WEB_HOST } from "../endpoints";
import type { Platform } from "../settings/keys";
import type { ObsOperations } from "../obs/operations";
import type { StreamProfile } from "../profiles/streamProfile";
import type { TwitchSettings } from "../twitch/twitchSettings";
import { RestartingTimer } from "../ui/restartingTimer";
import { LiveIdDetection } from "./liveIdDetection";

export type SyncState = "idle" | "syncing" | "success" | "error";

export interface GoLiveState {
  syncState: SyncState;
  startedOpen: boolean;
  stoppedOpen: boolean;
  deleteUsedProfile: boolean;
}

export const INITIAL_GO_LIVE_STATE: GoLiveState = {
  syncState: "idle",
  startedOpen: false,
  stoppedOpen: false,
  deleteUsedProfile: true,
};

export const SYNC_RESULT_MS = 3_000;
export const NOTICE_MS = 3_000;
export const DETECTION_FAILED_NOTICE_MS = 4_000;
export const VIEWER_URL_UPDATED = "VIEWER URL UPDATED";
export const CHAT_CONNECTED = "CHAT AUTOMATICALLY CONNECTED";
export const DETECTION_FAILED = "DETECTION FAILED: 公開設定をご確認ください";

// What the page shows at the moment a step runs.
export interface GoLiveView {
  platform: Platform;
  isStreaming: boolean;
  activeProfileId: string;
  activeProfile: StreamProfile | undefined;
}

export interface GoLiveDeps {
  view: () => GoLiveView;
  obs: Pick<ObsOperations, "toggleStream" | "stopStream" | "setStreamSettings">;
  updateProfile: (id: string, fields: Partial<StreamProfile>) => Promise<unknown>;
  deleteProfile: (id: string) => Promise<unknown>;
  readTwitchSettings: () => Promise<TwitchSettings | null>;
  detectLiveVideoId: (channelUrl: string) => Promise<string>;
  sendStreamCleanup: () => void;
  // Shows a notice in the tab's one notice slot for ms milliseconds.
  notify: (text: string, ms: number) => void;
  onChange: (patch: Partial<GoLiveState>) => void;
}

export function watchPageUrl(videoId: string): string {
  return `https://${YOUTUBE_WEB_HOST}/watch?v=${videoId}`;
}

export class GoLiveFlow {
  private readonly detection = new LiveIdDetection();
  // The return to "idle" after a synchronization's result: a new press drops
  // the one an earlier press left, so each result shows for its full time.
  private readonly syncResult = new RestartingTimer();
  private state: GoLiveState = INITIAL_GO_LIVE_STATE;
  private active = true;

  constructor(private readonly deps: GoLiveDeps) {}

  // The flow is live from its making; start() makes it live again after a dispose.
  start(): void {
    this.active = true;
  }

  // The page is leaving: nothing more changes and nothing is left to wake.
  dispose(): void {
    this.active = false;
    this.detection.cancel();
    this.syncResult.cancel();
  }

  async startStream(): Promise<void> {
    if (this.deps.view().isStreaming) return;
    await this.startAndDetect();
  }

  async stopStream(): Promise<void> {
    const view = this.deps.view();
    if (!view.isStreaming) return;
    this.detection.cancel();
    await this.deps.obs.toggleStream();
    this.set({ stoppedOpen: true, deleteUsedProfile: !this.deps.view().activeProfile?.isFixedKey });
  }

  // The header's stream button: a stop here leaves a running detection alone
  // and always offers to delete the used profile.
  async handleStreamToggleRequest(): Promise<void> {
    if (this.deps.view().isStreaming) {
      await this.deps.obs.toggleStream();
      this.openStoppedByRequest();
    } else {
      await this.startAndDetect();
    }
  }

  // The OUTRO automation: the stream is stopped as by the stream button, but
  // only while it is live. OBS's stop cannot start a stream either, should the
  // streaming state known here be behind OBS's.
  async handleStreamStopRequest(): Promise<void> {
    if (!this.deps.view().isStreaming) return;
    await this.deps.obs.stopStream();
    this.openStoppedByRequest();
  }

  closeStartedDialog(): void {
    this.set({ startedOpen: false });
  }

  setDeleteUsedProfile(deleteUsedProfile: boolean): void {
    this.set({ deleteUsedProfile });
  }

  confirmStreamStopped(): void {
    const { platform, activeProfileId, activeProfile } = this.deps.view();
    if (platform === "youtube") {
      if (this.state.deleteUsedProfile && activeProfileId && !activeProfile?.isFixedKey) {
        void this.deps.deleteProfile(activeProfileId);
      } else if (activeProfile?.isFixedKey) {
        void this.deps.updateProfile(activeProfile.id, { streamUrl: "" });
      }
    }
    this.deps.sendStreamCleanup();
    this.set({ stoppedOpen: false });
  }

  saveViewerUrl(text: string): void {
    const { activeProfile } = this.deps.view();
    if (!activeProfile) return;
    this.detection.cancel();
    void this.deps.updateProfile(activeProfile.id, { streamUrl: text.trim() });
    this.showNotice(VIEWER_URL_UPDATED, NOTICE_MS);
  }

  async syncStreamSettingsToObs(): Promise<void> {
    const { platform, activeProfile } = this.deps.view();
    if (this.state.syncState === "syncing" || (platform === "youtube" && !activeProfile)) return;
    this.syncResult.cancel();
    this.set({ syncState: "syncing" });
    let result: SyncState = "success";
    try {
      if (platform === "twitch") {
        const twitch = await this.deps.readTwitchSettings();
        const sent =
          !!twitch?.streamKey &&
          (await this.deps.obs.setStreamSettings(twitch.customRtmpServer || TWITCH_RTMP_INGEST_URL, twitch.streamKey));
        if (!sent) result = "error";
      } else if (activeProfile) {
        const sent = await this.deps.obs.setStreamSettings(
          activeProfile.rtmpServer || YOUTUBE_RTMP_INGEST_URL,
          activeProfile.streamKey,
        );
        if (!sent) result = "error";
      }
    } catch (error) {
      console.error("Failed to sync stream settings:", error);
      result = "error";
    }
    this.set({ syncState: result });
    this.syncResult.start(SYNC_RESULT_MS, () => this.set({ syncState: "idle" }));
  }

  private showNotice(text: string, ms: number): void {
    if (this.active) this.deps.notify(text, ms);
  }

  private openStoppedByRequest(): void {
    this.set({ stoppedOpen: true, deleteUsedProfile: true });
  }

  private async startAndDetect(): Promise<void> {
    await this.deps.obs.toggleStream();
    this.set({ startedOpen: true });
    const { platform, activeProfile } = this.deps.view();
    if (platform !== "youtube" || !activeProfile?.isFixedKey || !activeProfile.channelUrl) return;
    const profileId = activeProfile.id;
    this.detection.start(activeProfile.channelUrl, {
      detect: this.deps.detectLiveVideoId,
      onFound: (videoId) => {
        void this.deps.updateProfile(profileId, { streamUrl: watchPageUrl(videoId) });
        this.showNotice(CHAT_CONNECTED, NOTICE_MS);
      },
      onFailed: () => this.showNotice(DETECTION_FAILED, DETECTION_FAILED_NOTICE_MS),
    });
  }

  private set(patch: Partial<GoLiveState>): void {
    if (!this.active) return;
    this.state = { ...this.state, ...patch };
    this.deps.onChange(patch);
  }
}
