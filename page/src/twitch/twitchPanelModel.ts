// What the Twitch settings panel does, without React: loads the stored
// record and restarts the chat reader for it, saves the form and restarts
// the reader again, and fills fields from the clipboard.
import { normalizeTwitchChannel, type TwitchSettings } from "./twitchSettings";

export type TwitchStatus = "" | "SAVED" | "ERROR";

export interface TwitchPanelState {
  channel: string;
  streamKey: string;
  server: string;
  showKey: boolean;
  advancedOpen: boolean;
  saving: boolean;
  status: TwitchStatus;
}

export const INITIAL_TWITCH_PANEL: TwitchPanelState = {
  channel: "",
  streamKey: "",
  server: "",
  showKey: false,
  advancedOpen: false,
  saving: false,
  status: "",
};

export const STATUS_MS = 3000;

export interface TwitchPanelDeps {
  read: () => Promise<TwitchSettings | null>;
  write: (settings: TwitchSettings) => Promise<void>;
  stopMonitor: () => Promise<unknown>;
  startMonitor: (channelName: string) => Promise<unknown>;
  readClipboard: () => Promise<string>;
}

export type TwitchTextField = "channel" | "streamKey" | "server";

export const canSaveTwitch = (state: TwitchPanelState): boolean => state.channel.trim() !== "" && !state.saving;

export class TwitchPanelModel {
  private state: TwitchPanelState = INITIAL_TWITCH_PANEL;
  private disposed = false;
  // Counts the disposes: a load begun before one is abandoned, also after start().
  private ends = 0;
  private statusTimer: ReturnType<typeof setTimeout> | undefined;

  constructor(
    private readonly deps: TwitchPanelDeps,
    private readonly onChange: (state: TwitchPanelState) => void,
  ) {}

  getState = (): TwitchPanelState => this.state;

  canSave(): boolean {
    return canSaveTwitch(this.state);
  }

  // Once per mount: a stored channel restarts the reader before the fields fill.
  async load(): Promise<void> {
    const ends = this.ends;
    const gone = () => this.disposed || ends !== this.ends;
    try {
      const stored = await this.deps.read();
      if (gone() || !stored) return;
      if (stored.channelName) {
        this.set({ channel: stored.channelName });
        await this.restartReader(stored.channelName);
        if (gone()) return;
      }
      if (stored.streamKey) this.set({ streamKey: stored.streamKey });
      if (stored.customRtmpServer) this.set({ server: stored.customRtmpServer });
    } catch (error) {
      console.error("Failed to load Twitch settings:", error);
    }
  }

  // The panel left the page: a running load is abandoned, the reader keeps running.
  dispose(): void {
    this.disposed = true;
    this.ends++;
    clearTimeout(this.statusTimer);
  }

  // The panel is back on the page (a remount) after a dispose.
  start(): void {
    this.disposed = false;
  }

  edit(field: TwitchTextField, text: string): void {
    this.set({ [field]: text });
  }

  blurChannel(): void {
    this.set({ channel: normalizeTwitchChannel(this.state.channel) });
  }

  toggleShowKey(): void {
    this.set({ showKey: !this.state.showKey });
  }

  toggleAdvanced(): void {
    this.set({ advancedOpen: !this.state.advancedOpen });
  }

  // The channel takes the pasted text's name; the key and server take it trimmed.
  async paste(field: TwitchTextField): Promise<void> {
    try {
      const text = await this.deps.readClipboard();
      if (!text) return;
      this.set({ [field]: field === "channel" ? normalizeTwitchChannel(text) : text.trim() });
    } catch (error) {
      console.error("Failed to read clipboard:", error);
    }
  }

  async save(): Promise<void> {
    if (!this.canSave()) return;
    this.set({ saving: true, status: "" });
    try {
      const channelName = normalizeTwitchChannel(this.state.channel);
      this.set({ channel: channelName });
      await this.deps.write({
        channelName,
        streamKey: this.state.streamKey.trim(),
        customRtmpServer: this.state.server.trim(),
      });
      await this.restartReader(channelName);
      this.showStatus("SAVED");
    } catch (error) {
      console.error("Failed to save or connect Twitch chat:", error);
      this.showStatus("ERROR");
    }
    this.set({ saving: false });
  }

  private async restartReader(channelName: string): Promise<void> {
    await this.deps.stopMonitor();
    await this.deps.startMonitor(channelName);
  }

  private showStatus(status: TwitchStatus): void {
    this.set({ status });
    clearTimeout(this.statusTimer);
    this.statusTimer = setTimeout(() => this.set({ status: "" }), STATUS_MS);
  }

  private set(patch: Partial<TwitchPanelState>): void {
    this.state = { ...this.state, ...patch };
    if (!this.disposed) this.onChange(this.state);
  }
}
