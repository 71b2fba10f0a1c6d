// Puts the chat overlay into OBS: one browser source shared by all scenes,
// shown or hidden and placed in the current program scene only.
import type { Platform } from "../../settings/keys";
import type { ObsOperations } from "../../obs/OBSProvider";
import type { ChatViewerSettings } from "../../settings/keys";
import { CHAT_OVERLAY_INPUT_NAME } from "../activeVideo";
import { extractVideoId } from "../youtubeVideo";

export const OVERLAY_INPUT_KIND = "browser_source";
export const OVERLAY_BOUNDS_TYPE = "OBS_BOUNDS_SCALE_INNER";
export const REFRESH_BUTTON = "refreshnocache";
export const SYNCED_STATUS = "OBS Synced";

export type OverlayObs = Pick<
  ObsOperations,
  | "getInputList"
  | "createInput"
  | "setInputSettings"
  | "getSceneItemList"
  | "createSceneItem"
  | "setSceneItemTransform"
  | "setSceneItemEnabled"
  | "pressInputPropertiesButton"
>;

// The page's state that a synchronisation starts from.
export interface SyncContext {
  isConnected: boolean;
  currentScene: string;
  platform: Platform;
  chatUrl: string;
  streamUrl: string;
}

export interface OverlaySyncDeps {
  // The latest OBS operations and page state, read when a synchronisation starts.
  obs(): OverlayObs;
  context(): SyncContext;
  generateOverlayHtml(templatePath: string, videoId: string): Promise<string>;
  // Shows "OBS Synced" for its while.
  showStatus(text: string): void;
}

// Whether the page follows something the overlay can show.
export function canSync(context: SyncContext): boolean {
  return (
    context.isConnected && context.currentScene !== "" && (context.platform === "twitch" || context.chatUrl !== "")
  );
}

export function isShownIn(settings: ChatViewerSettings, scene: string): boolean {
  const wanted = scene.toLowerCase();
  return settings.overlay.enabled && settings.overlay.allowedScenes.some((name) => name.toLowerCase() === wanted);
}

// The override under the scene's exact name when it is on, else the common values.
export function placementIn(settings: ChatViewerSettings, scene: string) {
  const override = settings.overlay.sceneTransforms?.[scene];
  const { customX, customY, width, height } = override?.enabled ? override : settings.overlay;
  return {
    positionX: customX,
    positionY: customY,
    boundsWidth: width,
    boundsHeight: height,
    boundsType: OVERLAY_BOUNDS_TYPE,
  };
}

// One synchronisation; never throws.
export async function syncOverlayToObs(
  deps: OverlaySyncDeps,
  settings: ChatViewerSettings,
  refresh: boolean,
): Promise<void> {
  const context = deps.context();
  if (!canSync(context)) return;
  const { templatePath } = settings.overlay;
  if (!templatePath) {
    console.warn("Template path is not set.");
    return;
  }
  const videoId = context.platform === "youtube" ? extractVideoId(context.streamUrl) : "";
  if (videoId === null) return;

  const obs = deps.obs();
  const scene = context.currentScene;
  try {
    const path = await deps.generateOverlayHtml(templatePath, videoId);
    const inputSettings = {
      is_local_file: true,
      local_file: path,
      width: settings.overlay.width,
      height: settings.overlay.height,
      css: "",
    };
    const inputs = await obs.getInputList(OVERLAY_INPUT_KIND);
    if (inputs.some((input) => input.inputName === CHAT_OVERLAY_INPUT_NAME)) {
      await obs.setInputSettings(CHAT_OVERLAY_INPUT_NAME, inputSettings);
      if (refresh) await obs.pressInputPropertiesButton(CHAT_OVERLAY_INPUT_NAME, REFRESH_BUTTON);
    } else {
      await obs.createInput(scene, CHAT_OVERLAY_INPUT_NAME, OVERLAY_INPUT_KIND, inputSettings, true);
    }

    const items = await obs.getSceneItemList(scene);
    const found = items.find((item) => item.sourceName === CHAT_OVERLAY_INPUT_NAME)?.sceneItemId;
    let item = typeof found === "number" ? found : null;
    const shown = isShownIn(settings, scene);
    if (item === null) {
      if (shown) item = await obs.createSceneItem(scene, CHAT_OVERLAY_INPUT_NAME, true);
    } else {
      await obs.setSceneItemEnabled(scene, item, shown);
    }
    if (item !== null && item !== -1 && shown)
      await obs.setSceneItemTransform(scene, item, placementIn(settings, scene));
    if (shown) deps.showStatus(SYNCED_STATUS);
  } catch (error) {
    console.error("Failed to inject chat to OBS:", error);
  }
}

interface SyncRequest {
  settings: ChatViewerSettings;
  refresh: boolean;
}

// Runs the overlay's OBS work one task at a time: two synchronisations at
// once (a scene change during SAVE & APPLY) would each find no scene item
// and both add one, and one running beside the clean-up could bring the
// removed input back. A synchronisation asked for while another waits joins
// it: the latest settings, and a refresh if either asked for one.
export class OverlayTasks {
  private tail: Promise<void> = Promise.resolve();
  // The synchronisation at the end of the line that has not started yet.
  private waitingSync: SyncRequest | null = null;

  constructor(private readonly deps: OverlaySyncDeps) {}

  sync(settings: ChatViewerSettings, refresh = false): Promise<void> {
    const waiting = this.waitingSync;
    if (waiting) {
      waiting.settings = settings;
      waiting.refresh ||= refresh;
      return this.tail;
    }
    const request: SyncRequest = { settings, refresh };
    this.waitingSync = request;
    return this.enqueue(() => {
      if (this.waitingSync === request) this.waitingSync = null;
      return syncOverlayToObs(this.deps, request.settings, request.refresh);
    });
  }

  // Any other task, after everything asked for before it.
  run(task: () => Promise<void>): Promise<void> {
    this.waitingSync = null;
    return this.enqueue(task);
  }

  private enqueue(task: () => Promise<void>): Promise<void> {
    this.tail = this.tail.then(task).catch((error: unknown) => console.error("Overlay task failed:", error));
    return this.tail;
  }
}
