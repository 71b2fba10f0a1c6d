// The OBS link's life: connect, first fetch, the 500 ms poll with its health
// figures, OBS events, and the reconnect loop after a loss during a stream.
// Everything runs on the page's script thread; the requests interleave.
import type { WindowEventDetails } from "../events";
import { readObsAutoConnect, readObsConnectionSettings } from "../settings/obsSettings";
import type { SettingsStore } from "../settings/settingsStore";
import { assignableInputNames, sameNames } from "./audioInputs";
import {
  OBS_EVENT_SUBSCRIPTIONS,
  OBS_EVENTS_WITHOUT_METERS,
  type BatchRequest,
  type ObsClient,
  type ObsEventName,
} from "./client";
import {
  DEFAULT_TARGET_BITRATE,
  INITIAL_OBS_STATS,
  INITIAL_POLL_SAMPLE,
  nextHealth,
  parseTargetBitrate,
  type ObsStats,
  type PollReading,
  type PollSample,
} from "./health";
import {
  isFiniteNumber,
  isFlag,
  isList,
  isMeterInput,
  isObject,
  isScreenshot,
  isText,
  MessageReader,
  type MeterInput,
} from "./messages";

export const OBS_POLL_INTERVAL_MS = 500;
export const OBS_RECONNECT_INTERVAL_MS = 4000;
export const MIC_INPUT_NAME = "Mic/Aux";
// The preview screenshot that each poll asks OBS for.
export const SCREENSHOT_SIZE = { width: 640, height: 360 };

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
  // The loaded settings store.
  settings: () => Promise<SettingsStore>;
  now: () => number;
  sendWindowEvent: <K extends ObsWindowEventName>(name: K, detail: WindowEventDetails[K]) => void;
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
  // The meter events go to OBS's subscriptions only while something shown
  // draws them, or while the audio inputs are to be learnt from them: at each
  // connect, and after OBS reports inputs added, removed or renamed.
  private metersShown = false;
  private inputsToLearn = true;
  private metersSubscribed = true;
  // OBS's program scene as last heard (first fetch, scene events, polls):
  // the scene each cycle takes the screenshot of.
  private programScene = "";
  private readonly reader = new MessageReader();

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
      this.inputsToLearn = true;
      this.metersSubscribed = true;
      this.programScene = "";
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
    // The scene of an earlier connection is no longer live; the first fetch brings OBS's.
    this.apply({ isConnected: true, currentScene: "" });
    this.stopReconnectLoop();
    await this.fetchFirstState();
    if (this.mounted && this.connected) {
      this.stopPoll();
      this.pollTimer = setInterval(() => void this.poll(), OBS_POLL_INTERVAL_MS);
    }
    return true;
  }

  // Whether a meter or bar on screen draws OBS's levels now.
  setMetersShown(shown: boolean): void {
    this.metersShown = shown;
    this.followMeterNeed();
  }

  private followMeterNeed(): void {
    const wanted = this.metersShown || this.inputsToLearn;
    if (!this.connected || wanted === this.metersSubscribed) return;
    this.metersSubscribed = wanted;
    this.deps.client
      .reidentify({ eventSubscriptions: wanted ? OBS_EVENT_SUBSCRIPTIONS : OBS_EVENTS_WITHOUT_METERS })
      .catch((error: unknown) => console.error("Failed to change OBS event subscriptions:", error));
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
    // A malformed value leaves its member as it is.
    const read = this.reader.read.bind(this.reader);
    try {
      const scene = await this.readProgramScene();
      if (scene !== undefined) this.followScene(scene);
      const streaming = read("GetStreamStatus", await client.call("GetStreamStatus"), "outputActive", isFlag);
      if (streaming !== undefined) this.apply({ isStreaming: streaming });
      const recording = read("GetRecordStatus", await client.call("GetRecordStatus"), "outputActive", isFlag);
      if (recording !== undefined) this.apply({ isRecording: recording });
    } catch (error) {
      console.warn("OBS engine is still loading, skipping initial fetch:", error);
    }
  }

  // An event with a malformed field is dropped.
  private listen(): void {
    const { client } = this.deps;
    const read = this.reader.read.bind(this.reader);
    const on = (event: ObsEventName, handle: (data: unknown) => void) =>
      client.on(event, (data) => {
        if (this.mounted) handle(data);
      });
    on("CurrentProgramSceneChanged", (data) => {
      const scene = read("CurrentProgramSceneChanged", data, "sceneName", isText);
      if (scene !== undefined) this.followScene(scene);
    });
    on("StreamStateChanged", (data) => {
      const active = read("StreamStateChanged", data, "outputActive", isFlag);
      if (active === undefined) return;
      this.apply({ isStreaming: active });
      void this.saveLastStreamSession(active);
    });
    on("RecordStateChanged", (data) => {
      const active = read("RecordStateChanged", data, "outputActive", isFlag);
      if (active !== undefined) this.apply({ isRecording: active });
    });
    on("InputVolumeChanged", (data) => {
      const name = read("InputVolumeChanged", data, "inputName", isText);
      const volume = read("InputVolumeChanged", data, "inputVolumeMul", isFiniteNumber);
      if (name !== undefined && volume !== undefined)
        this.send("obs-volume-changed", data as WindowEventDetails["obs-volume-changed"]);
    });
    on("InputMuteStateChanged", (data) => {
      const name = read("InputMuteStateChanged", data, "inputName", isText);
      const muted = read("InputMuteStateChanged", data, "inputMuted", isFlag);
      if (name !== undefined && muted !== undefined)
        this.send("obs-mute-changed", data as WindowEventDetails["obs-mute-changed"]);
    });
    on("InputVolumeMeters", (data) => {
      const inputs = this.meteredInputs(data);
      if (!inputs) return;
      this.send("obs-volume-meters", inputs);
      this.publishAudioInputs(inputs);
      if (!this.inputsToLearn) return;
      this.inputsToLearn = false;
      this.followMeterNeed();
    });
    // The next meter event tells the audio inputs again.
    for (const event of ["InputCreated", "InputRemoved", "InputNameChanged"] as const)
      on(event, () => {
        this.inputsToLearn = true;
        this.followMeterNeed();
      });
    // Fired at every close of the socket, also at the end of a failed connect.
    on("ConnectionClosed", () => {
      this.connected = false;
      this.apply({ isConnected: false, previewImage: null });
      this.stopPoll();
      void this.retryIfStreamWasLive("Failed to check lastStreamSession on ConnectionClosed:");
    });
  }

  private followScene(scene: string): void {
    this.programScene = scene;
    this.apply({ currentScene: scene });
  }

  // OBS's program scene name, or undefined when the answer does not hold one.
  private async readProgramScene(): Promise<string | undefined> {
    const answer = await this.deps.client.call("GetCurrentProgramScene");
    return this.reader.read("GetCurrentProgramScene", answer, "currentProgramSceneName", isText);
  }

  // One message per cycle once the program scene is known: each message
  // costs the web view a wake-up. OBS runs a batch in order, so its program
  // scene answers for the screenshot taken right after it.
  private async poll(): Promise<void> {
    if (!this.mounted) return;
    const { client } = this.deps;
    const read = this.reader.read.bind(this.reader);
    let reading: Omit<PollReading, "now" | "micActive">;
    let mute: PromiseSettledResult<unknown>;
    try {
      const shotScene = this.programScene || (await this.readProgramScene()) || "";
      const answers = await client.callBatch([
        { requestType: "GetCurrentProgramScene" },
        ...(shotScene ? [screenshotRequest(shotScene)] : []),
        { requestType: "GetStats" },
        { requestType: "GetStreamStatus" },
        { requestType: "GetInputMute", requestData: { inputName: MIC_INPUT_NAME } },
      ]);
      const [sceneAnswer, ...rest] = answers;
      if (sceneAnswer?.status !== "fulfilled") return;
      const scene = read("GetCurrentProgramScene", sceneAnswer.value, "currentProgramSceneName", isText);
      if (scene !== undefined) this.programScene = scene;
      if (shotScene) {
        const shot = rest.shift();
        if (shot?.status !== "fulfilled") return;
        // A picture of the scene before a switch is not shown; the next cycle takes the new one.
        const imageData = scene === shotScene ? read("GetSourceScreenshot", shot.value, "imageData", isScreenshot) : "";
        if (imageData) this.apply({ previewImage: imageData });
      }
      const [stats, stream, micMute] = rest;
      if (!stats || !stream || !micMute) return;
      mute = micMute;
      if (stats.status === "rejected" || stream.status === "rejected") return;
      const figures = {
        renderTotalFrames: read("GetStats", stats.value, "renderTotalFrames", isFiniteNumber),
        renderSkippedFrames: read("GetStats", stats.value, "renderSkippedFrames", isFiniteNumber),
        outputSkippedFrames: read("GetStats", stats.value, "outputSkippedFrames", isFiniteNumber),
        streamActive: read("GetStreamStatus", stream.value, "outputActive", isFlag),
      };
      // An answer without its figures counts as a failed request.
      if (!hasEvery(figures)) return;
      reading = { ...figures, outputBytes: read("GetStreamStatus", stream.value, "outputBytes", isFiniteNumber, true) };
    } catch {
      // A busy or closing OBS: the cycle is dropped and the figures keep their values.
      return;
    }
    // No microphone input in OBS counts as an active one.
    const micActive = mute.status === "rejected" || read("GetInputMute", mute.value, "inputMuted", isFlag) !== true;
    if (!this.mounted) return;
    const next = nextHealth(
      this.stats,
      this.sample,
      { ...reading, now: this.deps.now(), micActive },
      this.targetBitrate,
    );
    this.stats = next.stats;
    this.sample = next.sample;
    this.apply({ obsStats: next.stats });
  }

  // The well-formed inputs of a meter event; the list itself when all are.
  private meteredInputs(data: unknown): MeterInput[] | undefined {
    const inputs = this.reader.read("InputVolumeMeters", data, "inputs", isList);
    if (!inputs) return undefined;
    if (inputs.every(isMeterInput)) return inputs;
    const bad = inputs.find((input) => !isMeterInput(input));
    const fields = isObject(bad) ? bad : {};
    const name = isText(fields.inputName) ? "inputLevelsMul" : "inputName";
    this.reader.fault("InputVolumeMeters", `inputs[].${name}`, fields[name]);
    return inputs.filter(isMeterInput);
  }

  private publishAudioInputs(inputs: readonly MeterInput[]): void {
    const names = assignableInputNames(inputs);
    if (sameNames(names, this.publishedInputs)) return;
    this.publishedInputs = names;
    this.apply({ audioInputs: names });
  }

  private async retryIfStreamWasLive(failureText: string): Promise<void> {
    let wasLive = false;
    try {
      wasLive = (await this.deps.settings()).get("lastStreamSession");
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
      await (await this.deps.settings()).set("lastStreamSession", active);
    } catch (error) {
      console.error("Failed to save lastStreamSession:", error);
    }
  }

  private send<K extends ObsWindowEventName>(name: K, detail: WindowEventDetails[K]): void {
    if (this.mounted) this.deps.sendWindowEvent(name, detail);
  }

  private apply(patch: Partial<ObsLinkState>): void {
    if (this.mounted) this.deps.onChange(patch);
  }
}

function screenshotRequest(sceneName: string): BatchRequest {
  return {
    requestType: "GetSourceScreenshot",
    requestData: {
      sourceName: sceneName,
      imageFormat: "jpeg",
      imageWidth: SCREENSHOT_SIZE.width,
      imageHeight: SCREENSHOT_SIZE.height,
      imageCompressionQuality: 50,
    },
  };
}

function hasEvery<T extends object>(values: T): values is { [K in keyof T]: Exclude<T[K], undefined> } {
  return Object.values(values).every((value) => value !== undefined);
}
