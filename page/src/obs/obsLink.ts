// The OBS link's life: connect, first fetch, the 500 ms poll with its health
// figures, OBS events, and the reconnect loop after a loss during a stream.
// Everything runs on the page's script thread; the requests interleave.
import { readObsAutoConnect, readObsConnectionSettings } from "../settings/obsSettings";
import type { Store } from "../shell/store";
import { assignableInputNames, sameNames, type MeteredInput } from "./audioInputs";
import { OBS_EVENT_SUBSCRIPTIONS, type ObsClient, type OBSResponseTypes } from "./client";
import {
  DEFAULT_TARGET_BITRATE,
  INITIAL_OBS_STATS,
  INITIAL_POLL_SAMPLE,
  nextHealth,
  parseTargetBitrate,
  type ObsStats,
  type PollSample,
} from "./health";

export const OBS_POLL_INTERVAL_MS = 500;
export const OBS_RECONNECT_INTERVAL_MS = 4000;
export const MIC_INPUT_NAME = "Mic/Aux";
const LAST_STREAM_SESSION_KEY = "lastStreamSession";

export interface ObsLinkState {
  isConnected: boolean;
  currentScene: string;
  isStreaming: boolean;
  isRecording: boolean;
  previewImage: string | null;
  obsStats: ObsStats;
  audioInputs: string[];
}

export const INITIAL_LINK_STATE: ObsLinkState = {
  isConnected: false,
  currentScene: "",
  isStreaming: false,
  isRecording: false,
  previewImage: null,
  obsStats: INITIAL_OBS_STATS,
  audioInputs: [],
};

export type ObsWindowEventName = "obs-volume-changed" | "obs-mute-changed" | "obs-volume-meters";

export interface ObsLinkDeps {
  client: ObsClient;
  settings: () => Promise<Store>;
  now: () => number;
  sendWindowEvent: (name: ObsWindowEventName, detail: unknown) => void;
  // Receives every state change while mounted.
  onChange: (patch: Partial<ObsLinkState>) => void;
}

export class ObsLink {
  private mounted = false;
  private connected = false;
  private pollTimer: ReturnType<typeof setInterval> | undefined;
  private reconnectTimer: ReturnType<typeof setInterval> | undefined;
  // Kept across reconnections: the first cycle after one measures against the
  // last cycle before it.
  private sample: PollSample = INITIAL_POLL_SAMPLE;
  private stats: ObsStats = INITIAL_OBS_STATS;
  private targetBitrate = DEFAULT_TARGET_BITRATE;
  private publishedInputs: string[] = [];

  constructor(private readonly deps: ObsLinkDeps) {}

  start(): void {
    this.mounted = true;
    this.listen();
    void this.connectAtStart();
  }

  stop(): void {
    this.mounted = false;
    this.stopPoll();
    this.stopReconnectLoop();
    this.deps.client.disconnect().catch((error: unknown) => console.error("Failed to disconnect OBS:", error));
  }

  // Resolves to whether the client connected and identified.
  async connect(): Promise<boolean> {
    const { client } = this.deps;
    try {
      const settings = await readObsConnectionSettings(await this.deps.settings());
      this.targetBitrate = parseTargetBitrate(settings.targetBitrate);
      await client.connect(`ws://${settings.ip}:${settings.port}`, settings.password, {
        eventSubscriptions: OBS_EVENT_SUBSCRIPTIONS,
      });
    } catch (error) {
      console.error("Failed to connect OBS:", error);
      return false;
    }
    if (!this.mounted) {
      // Unmounted while connecting: leave no socket behind.
      client.disconnect().catch((error: unknown) => console.error("Failed to disconnect OBS:", error));
      return true;
    }
    this.connected = true;
    this.apply({ isConnected: true });
    this.stopReconnectLoop();
    await this.fetchFirstState();
    if (this.mounted && this.connected) {
      this.stopPoll();
      this.pollTimer = setInterval(() => void this.poll(), OBS_POLL_INTERVAL_MS);
    }
    return true;
  }

  private async connectAtStart(): Promise<void> {
    let autoConnect = true;
    try {
      autoConnect = await readObsAutoConnect(await this.deps.settings());
    } catch (error) {
      console.error("Failed to read obsAutoConnect:", error);
    }
    if (!autoConnect || !this.mounted) return;
    if (!(await this.connect())) await this.retryIfStreamWasLive("Failed to check lastStreamSession:");
  }

  private async fetchFirstState(): Promise<void> {
    const { client } = this.deps;
    try {
      const scene = await client.call("GetCurrentProgramScene");
      this.apply({ currentScene: scene.currentProgramSceneName });
      const stream = await client.call("GetStreamStatus");
      this.apply({ isStreaming: stream.outputActive });
      const record = await client.call("GetRecordStatus");
      this.apply({ isRecording: record.outputActive });
    } catch (error) {
      console.warn("OBS engine is still loading, skipping initial fetch:", error);
    }
  }

  private listen(): void {
    const { client } = this.deps;
    client.on("CurrentProgramSceneChanged", ({ sceneName }) => this.apply({ currentScene: sceneName }));
    client.on("StreamStateChanged", ({ outputActive }) => {
      if (!this.mounted) return;
      this.apply({ isStreaming: outputActive });
      void this.saveLastStreamSession(outputActive);
    });
    client.on("RecordStateChanged", ({ outputActive }) => this.apply({ isRecording: outputActive }));
    client.on("InputVolumeChanged", (data) => this.send("obs-volume-changed", data));
    client.on("InputMuteStateChanged", (data) => this.send("obs-mute-changed", data));
    client.on("InputVolumeMeters", ({ inputs }) => {
      if (!this.mounted) return;
      this.send("obs-volume-meters", inputs);
      this.publishAudioInputs(inputs as unknown as MeteredInput[]);
    });
    // Fired at every close of the socket, also at the end of a failed connect.
    client.on("ConnectionClosed", () => {
      if (!this.mounted) return;
      this.connected = false;
      this.apply({ isConnected: false, previewImage: null });
      this.stopPoll();
      void this.retryIfStreamWasLive("Failed to check lastStreamSession on ConnectionClosed:");
    });
  }

  private async poll(): Promise<void> {
    if (!this.mounted) return;
    const { client } = this.deps;
    let frames: OBSResponseTypes["GetStats"];
    let stream: OBSResponseTypes["GetStreamStatus"];
    try {
      const { currentProgramSceneName: scene } = await client.call("GetCurrentProgramScene");
      if (scene) {
        const { imageData } = await client.call("GetSourceScreenshot", {
          sourceName: scene,
          imageFormat: "jpeg",
          imageWidth: 640,
          imageHeight: 360,
          imageCompressionQuality: 50,
        });
        if (imageData) this.apply({ previewImage: imageData });
      }
      frames = await client.call("GetStats");
      stream = await client.call("GetStreamStatus");
    } catch {
      // A busy or closing OBS: the cycle is dropped and the figures keep their values.
      return;
    }
    let micActive = true;
    try {
      micActive = !(await client.call("GetInputMute", { inputName: MIC_INPUT_NAME })).inputMuted;
    } catch {
      // No microphone input in OBS counts as an active one.
      micActive = true;
    }
    if (!this.mounted) return;
    const next = nextHealth(
      this.stats,
      this.sample,
      {
        now: this.deps.now(),
        renderTotalFrames: frames.renderTotalFrames,
        renderSkippedFrames: frames.renderSkippedFrames,
        outputSkippedFrames: frames.outputSkippedFrames,
        streamActive: stream.outputActive,
        outputBytes: stream.outputBytes,
        micActive,
      },
      this.targetBitrate,
    );
    this.stats = next.stats;
    this.sample = next.sample;
    this.apply({ obsStats: next.stats });
  }

  private publishAudioInputs(inputs: readonly MeteredInput[]): void {
    const names = assignableInputNames(inputs);
    if (sameNames(names, this.publishedInputs)) return;
    this.publishedInputs = names;
    this.apply({ audioInputs: names });
  }

  private async retryIfStreamWasLive(failureText: string): Promise<void> {
    let wasLive = false;
    try {
      wasLive = (await (await this.deps.settings()).get<unknown>(LAST_STREAM_SESSION_KEY)) === true;
    } catch (error) {
      console.error(failureText, error);
      return;
    }
    // A connect that succeeded meanwhile needs no loop.
    if (wasLive && this.mounted && !this.connected) this.startReconnectLoop();
  }

  private startReconnectLoop(): void {
    if (this.reconnectTimer !== undefined) return;
    this.reconnectTimer = setInterval(() => {
      if (this.mounted) void this.connect();
    }, OBS_RECONNECT_INTERVAL_MS);
  }

  private stopReconnectLoop(): void {
    clearInterval(this.reconnectTimer);
    this.reconnectTimer = undefined;
  }

  private stopPoll(): void {
    clearInterval(this.pollTimer);
    this.pollTimer = undefined;
  }

  private async saveLastStreamSession(active: boolean): Promise<void> {
    try {
      const store = await this.deps.settings();
      await store.set(LAST_STREAM_SESSION_KEY, active);
      await store.save();
    } catch (error) {
      console.error("Failed to save lastStreamSession:", error);
    }
  }

  private send(name: ObsWindowEventName, detail: unknown): void {
    if (this.mounted) this.deps.sendWindowEvent(name, detail);
  }

  private apply(patch: Partial<ObsLinkState>): void {
    if (this.mounted) this.deps.onChange(patch);
  }
}
