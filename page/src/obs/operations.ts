// The OBS requests the other page parts send through the link. Each sends
// nothing while disconnected, logs a failed request with its own text and
// resolves to its failure result; none throws. A malformed answer counts as
// a failed request.
import type { JsonObject, ObsClient } from "./client";
import { field, isFiniteNumber, isListOf, isObject, isText } from "./messages";

const isObjectList = isListOf(isObject);

export interface ObsOperations {
  setScene(sceneName: string): Promise<void>;
  toggleStream(): Promise<void>;
  // Stops a live stream; OBS refuses it when none is live, so it never starts one.
  stopStream(): Promise<void>;
  toggleRecord(): Promise<void>;
  // True once OBS has taken the server and key.
  setStreamSettings(server: string, key: string): Promise<boolean>;
  setAudioVolume(inputName: string, volumeMul: number): Promise<void>;
  setAudioMute(inputName: string, muted: boolean): Promise<void>;
  getInputList(inputKind: string): Promise<JsonObject[]>;
  createInput(
    sceneName: string,
    inputName: string,
    inputKind: string,
    inputSettings: JsonObject,
    sceneItemEnabled?: boolean,
  ): Promise<number>;
  setInputSettings(inputName: string, inputSettings: JsonObject): Promise<void>;
  getSceneItemList(sceneName: string): Promise<JsonObject[]>;
  createSceneItem(sceneName: string, sourceName: string, sceneItemEnabled?: boolean): Promise<number>;
  setSceneItemTransform(sceneName: string, sceneItemId: number, transform: JsonObject): Promise<void>;
  setSceneItemEnabled(sceneName: string, sceneItemId: number, enabled: boolean): Promise<void>;
  removeInput(inputName: string): Promise<void>;
  removeSceneItem(sceneName: string, sceneItemId: number): Promise<void>;
  pressInputPropertiesButton(inputName: string, propertyName: string): Promise<void>;
  getSceneList(): Promise<string[]>;
  getSceneItemTransform(sceneName: string, sceneItemId: number): Promise<JsonObject | null>;
}

// `isConnected` is the value of the provider's latest render.
export function createObsOperations(client: ObsClient | null, isConnected: boolean): ObsOperations {
  async function send<R>(failure: R, logText: string, request: (client: ObsClient) => Promise<R>): Promise<R> {
    if (!client || !isConnected) return failure;
    try {
      return await request(client);
    } catch (error) {
      console.error(logText, error);
      return failure;
    }
  }
  const done = () => undefined;

  return {
    setScene: (sceneName) =>
      send(undefined, "Failed to set scene:", (c) => c.call("SetCurrentProgramScene", { sceneName }).then(done)),
    toggleStream: () => send(undefined, "Failed to toggle stream:", (c) => c.call("ToggleStream").then(done)),
    stopStream: () => send(undefined, "Failed to stop stream:", (c) => c.call("StopStream").then(done)),
    toggleRecord: () => send(undefined, "Failed to toggle record:", (c) => c.call("ToggleRecord").then(done)),
    setStreamSettings: (server, key) =>
      send(false, "Failed to set stream settings:", (c) =>
        c
          .call("SetStreamServiceSettings", {
            streamServiceType: "rtmp_custom",
            streamServiceSettings: { server, key, use_auth: false },
          })
          .then(() => true),
      ),
    setAudioVolume: (inputName, inputVolumeMul) =>
      send(undefined, "Failed to set audio volume:", (c) =>
        c.call("SetInputVolume", { inputName, inputVolumeMul }).then(done),
      ),
    setAudioMute: (inputName, inputMuted) =>
      send(undefined, "Failed to set audio mute:", (c) => c.call("SetInputMute", { inputName, inputMuted }).then(done)),
    getInputList: (inputKind) =>
      send([] as JsonObject[], "Failed to get input list:", async (c) =>
        field("GetInputList", await c.call("GetInputList", { inputKind }), "inputs", isObjectList),
      ),
    createInput: (sceneName, inputName, inputKind, inputSettings, sceneItemEnabled = true) =>
      send(-1, "Failed to create input:", async (c) => {
        const response = await c.call("CreateInput", {
          sceneName,
          inputName,
          inputKind,
          inputSettings,
          sceneItemEnabled,
        });
        return field("CreateInput", response, "sceneItemId", isFiniteNumber);
      }),
    setInputSettings: (inputName, inputSettings) =>
      send(undefined, "Failed to set input settings:", (c) =>
        c.call("SetInputSettings", { inputName, inputSettings }).then(done),
      ),
    getSceneItemList: (sceneName) =>
      send([] as JsonObject[], "Failed to get scene item list:", async (c) =>
        field("GetSceneItemList", await c.call("GetSceneItemList", { sceneName }), "sceneItems", isObjectList),
      ),
    createSceneItem: (sceneName, sourceName, sceneItemEnabled = true) =>
      send(-1, "Failed to create scene item:", async (c) => {
        const response = await c.call("CreateSceneItem", { sceneName, sourceName, sceneItemEnabled });
        return field("CreateSceneItem", response, "sceneItemId", isFiniteNumber);
      }),
    setSceneItemTransform: (sceneName, sceneItemId, sceneItemTransform) =>
      send(undefined, "Failed to set scene item transform:", (c) =>
        c.call("SetSceneItemTransform", { sceneName, sceneItemId, sceneItemTransform }).then(done),
      ),
    setSceneItemEnabled: (sceneName, sceneItemId, sceneItemEnabled) =>
      send(undefined, "Failed to set scene item enabled:", (c) =>
        c.call("SetSceneItemEnabled", { sceneName, sceneItemId, sceneItemEnabled }).then(done),
      ),
    removeInput: (inputName) =>
      send(undefined, "Failed to remove input:", (c) => c.call("RemoveInput", { inputName }).then(done)),
    removeSceneItem: (sceneName, sceneItemId) =>
      send(undefined, "Failed to remove scene item:", (c) =>
        c.call("RemoveSceneItem", { sceneName, sceneItemId }).then(done),
      ),
    pressInputPropertiesButton: (inputName, propertyName) =>
      send(undefined, "Failed to press input properties button:", (c) =>
        c.call("PressInputPropertiesButton", { inputName, propertyName }).then(done),
      ),
    getSceneList: () =>
      send([] as string[], "Failed to get scene list:", async (c) =>
        field("GetSceneList", await c.call("GetSceneList"), "scenes", isObjectList).map((scene) =>
          field("GetSceneList.scenes[]", scene, "sceneName", isText),
        ),
      ),
    getSceneItemTransform: (sceneName, sceneItemId) =>
      send(null as JsonObject | null, "Failed to get scene item transform:", async (c) =>
        field(
          "GetSceneItemTransform",
          await c.call("GetSceneItemTransform", { sceneName, sceneItemId }),
          "sceneItemTransform",
          isObject,
        ),
      ),
  };
}
