// A stand-in OBS whose inputs and scene items are a small model, so a test
// can make it refuse any one request or drop the connection in the middle
// of a synchronisation.
import { healthyAnswers, startFakeObs } from "../obs/fake_obs.mjs";

export const OVERLAY_REQUESTS = [
  "GetInputList",
  "CreateInput",
  "SetInputSettings",
  "PressInputPropertiesButton",
  "GetSceneItemList",
  "CreateSceneItem",
  "SetSceneItemEnabled",
  "SetSceneItemTransform",
];

export async function startOverlayObs(scene) {
  const inputs = new Map();
  const items = [];
  let nextId = 1;
  const model = {
    inputs,
    items,
    GetInputList: ({ inputKind }) => ({
      inputs: [...inputs]
        .filter(([, kind]) => kind === inputKind)
        .map(([inputName]) => ({ inputName })),
    }),
    CreateInput: ({ sceneName, inputName, inputKind, sceneItemEnabled }) => {
      // OBS refuses a second input of one name; the model keeps the first.
      if (inputs.has(inputName)) return { inputUuid: "u", sceneItemId: -1 };
      inputs.set(inputName, inputKind);
      items.push({
        sceneName,
        sourceName: inputName,
        sceneItemId: nextId,
        enabled: sceneItemEnabled,
      });
      return { inputUuid: "u", sceneItemId: nextId++ };
    },
    SetInputSettings: () => ({}),
    PressInputPropertiesButton: () => ({}),
    GetSceneItemList: ({ sceneName }) => ({
      sceneItems: items.filter((item) => item.sceneName === sceneName),
    }),
    CreateSceneItem: ({ sceneName, sourceName, sceneItemEnabled }) => {
      items.push({
        sceneName,
        sourceName,
        sceneItemId: nextId,
        enabled: sceneItemEnabled,
      });
      return { sceneItemId: nextId++ };
    },
    SetSceneItemEnabled: () => ({}),
    SetSceneItemTransform: () => ({}),
    GetSceneList: () => ({
      currentProgramSceneName: scene,
      scenes: [{ sceneName: scene }],
    }),
  };
  const answers = {
    ...healthyAnswers(),
    GetCurrentProgramScene: () => ({ currentProgramSceneName: scene }),
  };
  const peer = await startFakeObs({ answers });
  for (const name of [...OVERLAY_REQUESTS, "GetSceneList"])
    answers[name] = (data) => model[name](data);
  return { peer, model };
}
