// Follows the active profile's video with the native YouTube chat monitor:
// every run restarts the monitor for the video, or stops it when there is none.
import type { JsonObject } from "../obs/client";
import { extractVideoId, liveChatPopoutUrl } from "./youtubeVideo";

// The OBS browser source of the chat overlay.
export const CHAT_OVERLAY_INPUT_NAME = "PTD_Chat_Overlay";

export interface ActiveVideoDeps {
  startMonitor(videoId: string): Promise<unknown>;
  stopMonitor(): Promise<unknown>;
  getInputList(inputKind: string): Promise<JsonObject[]>;
  removeInput(inputName: string): Promise<void>;
  // Empties both chat lists (what waits in the queues still comes).
  clearLists(): void;
}

export class ActiveVideoWatch {
  private previousId: string | null = null;

  constructor(private readonly deps: ActiveVideoDeps) {}

  // Runs on the first render and whenever the address or the OBS connection
  // changes; returns the live-chat address, "" when no video is followed.
  run(streamUrl: string, isConnected: boolean): string {
    const id = extractVideoId(streamUrl);
    const previous = this.previousId;
    this.previousId = id;
    if (id !== null) {
      this.deps.stopMonitor().then(
        () => this.deps.startMonitor(id),
        () => {},
      );
      return liveChatPopoutUrl(id);
    }
    void this.deps.stopMonitor().catch(() => {});
    this.deps.clearLists();
    if (isConnected && previous !== null) void this.removeOverlayInput();
    return "";
  }

  // The overlay has no video to show any more; a failure here is the OBS link's to log.
  private async removeOverlayInput(): Promise<void> {
    try {
      const inputs = await this.deps.getInputList("browser_source");
      if (inputs.some((input) => input.inputName === CHAT_OVERLAY_INPUT_NAME))
        await this.deps.removeInput(CHAT_OVERLAY_INPUT_NAME);
    } catch {
      // ignored: the overlay input stays until the next clean-up
    }
  }
}
