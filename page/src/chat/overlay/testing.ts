// Fakes for the overlay's tests: OBS as a small model of inputs and scene
// items, answering the link's operations the way the link does.
import type { JsonObject } from "../../obs/client";
import type { ObsContextValue } from "../../obs/OBSProvider";
import type { OverlayObs } from "./overlaySync";
import { DEFAULT_CHAT_VIEWER_SETTINGS, type ChatViewerSettings, type OverlaySettings } from "../../settings/keys";

// The synchronisation's operations, and those of the clean-up and the position read-back.
type Ops = OverlayObs &
  Pick<ObsContextValue, "removeInput" | "removeSceneItem" | "getSceneList" | "getSceneItemTransform">;

interface Item {
  sceneItemId: number;
  sourceName: string;
  enabled: boolean;
  transform: JsonObject;
}

export class FakeOverlayObs implements Ops {
  isConnected = true;
  currentScene = "MAIN_YOUTUBE";
  readonly inputs = new Map<string, { kind: string; settings: JsonObject }>();
  readonly scenes = new Map<string, Item[]>();
  readonly presses: string[] = [];
  readonly calls: string[] = [];
  // Each request waits for this before it answers (OBS being slow).
  delay: () => Promise<void> = () => Promise.resolve();
  private nextId = 1;

  constructor(sceneNames = ["MAIN_YOUTUBE", "MAIN_TWITCH", "STANDBY"]) {
    for (const name of sceneNames) this.scenes.set(name, []);
  }

  itemsOf(scene: string): Item[] {
    return this.scenes.get(scene) ?? [];
  }

  private async step(name: string) {
    this.calls.push(name);
    await this.delay();
  }

  private addItem(scene: string, sourceName: string, enabled: boolean): number {
    const items = this.scenes.get(scene);
    if (!items || !this.inputs.has(sourceName)) return -1;
    const sceneItemId = this.nextId++;
    items.push({ sceneItemId, sourceName, enabled, transform: { positionX: 0, positionY: 0 } });
    return sceneItemId;
  }

  private item(scene: string, id: number): Item | undefined {
    return this.itemsOf(scene).find((item) => item.sceneItemId === id);
  }

  getInputList = async (kind: string) => {
    await this.step("getInputList");
    return [...this.inputs].filter(([, input]) => input.kind === kind).map(([inputName]) => ({ inputName }));
  };
  createInput = async (scene: string, name: string, kind: string, settings: JsonObject, enabled = true) => {
    await this.step("createInput");
    if (this.inputs.has(name)) return -1;
    this.inputs.set(name, { kind, settings });
    return this.addItem(scene, name, enabled);
  };
  setInputSettings = async (name: string, settings: JsonObject) => {
    await this.step("setInputSettings");
    const input = this.inputs.get(name);
    if (input) input.settings = { ...input.settings, ...settings };
  };
  getSceneItemList = async (scene: string) => {
    await this.step("getSceneItemList");
    return this.itemsOf(scene).map(({ sceneItemId, sourceName }) => ({ sceneItemId, sourceName }));
  };
  createSceneItem = async (scene: string, sourceName: string, enabled = true) => {
    await this.step("createSceneItem");
    return this.addItem(scene, sourceName, enabled);
  };
  setSceneItemTransform = async (scene: string, id: number, transform: JsonObject) => {
    await this.step("setSceneItemTransform");
    const item = this.item(scene, id);
    if (item) item.transform = { ...item.transform, ...transform };
  };
  setSceneItemEnabled = async (scene: string, id: number, enabled: boolean) => {
    await this.step("setSceneItemEnabled");
    const item = this.item(scene, id);
    if (item) item.enabled = enabled;
  };
  pressInputPropertiesButton = async (name: string, property: string) => {
    await this.step("pressInputPropertiesButton");
    if (this.inputs.has(name)) this.presses.push(property);
  };
  // As OBS Studio 29 does: the item of the program scene goes at once, the
  // input itself only with the last of its items in other scenes.
  readonly removed = new Set<string>();
  removeInput = async (name: string) => {
    await this.step("removeInput");
    if (!this.inputs.has(name)) return;
    this.removed.add(name);
    const items = this.itemsOf(this.currentScene);
    this.scenes.set(
      this.currentScene,
      items.filter((item) => item.sourceName !== name),
    );
    this.dropIfUnused(name);
  };
  removeSceneItem = async (scene: string, id: number) => {
    await this.step("removeSceneItem");
    const item = this.item(scene, id);
    if (!item) return;
    this.scenes.set(
      scene,
      this.itemsOf(scene).filter((other) => other !== item),
    );
    this.dropIfUnused(item.sourceName);
  };
  private dropIfUnused(name: string) {
    const used = [...this.scenes.values()].some((items) => items.some((item) => item.sourceName === name));
    if (this.removed.has(name) && !used) this.inputs.delete(name);
  }
  getSceneList = async () => {
    await this.step("getSceneList");
    return [...this.scenes.keys()];
  };
  getSceneItemTransform = async (scene: string, id: number) => {
    await this.step("getSceneItemTransform");
    return this.item(scene, id)?.transform ?? null;
  };
}

export function overlaySettings(overlay: Partial<OverlaySettings> = {}): ChatViewerSettings {
  return {
    ...DEFAULT_CHAT_VIEWER_SETTINGS,
    overlay: { ...DEFAULT_CHAT_VIEWER_SETTINGS.overlay, templatePath: "/home/me/chat.html", ...overlay },
  };
}
