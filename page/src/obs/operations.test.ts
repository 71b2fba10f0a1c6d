import { afterEach, describe, expect, it, vi } from "vitest";
import { createObsOperations, type ObsOperations } from "./operations";
import { FakeObsClient } from "./testing";

interface Case {
  op: keyof ObsOperations;
  args: unknown[];
  request: string;
  data: unknown;
  response?: unknown;
  result: unknown;
  failure: unknown;
  log: string;
}

const transform = { positionX: 10, scaleX: 0.5 };
const cases: Case[] = [
  {
    op: "setScene",
    args: ["INTRO"],
    request: "SetCurrentProgramScene",
    data: { sceneName: "INTRO" },
    result: undefined,
    failure: undefined,
    log: "Failed to set scene:",
  },
  {
    op: "toggleStream",
    args: [],
    request: "ToggleStream",
    data: undefined,
    result: undefined,
    failure: undefined,
    log: "Failed to toggle stream:",
  },
  {
    op: "stopStream",
    args: [],
    request: "StopStream",
    data: undefined,
    result: undefined,
    failure: undefined,
    log: "Failed to stop stream:",
  },
  {
    op: "toggleRecord",
    args: [],
    request: "ToggleRecord",
    data: undefined,
    result: undefined,
    failure: undefined,
    log: "Failed to toggle record:",
  },
  {
    op: "setStreamSettings",
    args: ["rtmp://127.0.0.1/live", "key-1"],
    request: "SetStreamServiceSettings",
    data: {
      streamServiceType: "rtmp_custom",
      streamServiceSettings: { server: "rtmp://127.0.0.1/live", key: "key-1", use_auth: false },
    },
    result: true,
    failure: false,
    log: "Failed to set stream settings:",
  },
  {
    op: "setAudioVolume",
    args: ["Mic/Aux", 0.25],
    request: "SetInputVolume",
    data: { inputName: "Mic/Aux", inputVolumeMul: 0.25 },
    result: undefined,
    failure: undefined,
    log: "Failed to set audio volume:",
  },
  {
    op: "setAudioMute",
    args: ["Mic/Aux", true],
    request: "SetInputMute",
    data: { inputName: "Mic/Aux", inputMuted: true },
    result: undefined,
    failure: undefined,
    log: "Failed to set audio mute:",
  },
  {
    op: "getInputList",
    args: ["browser_source"],
    request: "GetInputList",
    data: { inputKind: "browser_source" },
    response: { inputs: [{ inputName: "PTD_Chat_Overlay" }] },
    result: [{ inputName: "PTD_Chat_Overlay" }],
    failure: [],
    log: "Failed to get input list:",
  },
  {
    op: "createInput",
    args: ["MAIN_YOUTUBE", "PTD_Chat_Overlay", "browser_source", { url: "file:///x.html" }],
    request: "CreateInput",
    data: {
      sceneName: "MAIN_YOUTUBE",
      inputName: "PTD_Chat_Overlay",
      inputKind: "browser_source",
      inputSettings: { url: "file:///x.html" },
      sceneItemEnabled: true,
    },
    response: { inputUuid: "u", sceneItemId: 7 },
    result: 7,
    failure: -1,
    log: "Failed to create input:",
  },
  {
    op: "createInput",
    args: ["PAUSE", "Overlay", "text_ft2_source_v2", {}, false],
    request: "CreateInput",
    data: {
      sceneName: "PAUSE",
      inputName: "Overlay",
      inputKind: "text_ft2_source_v2",
      inputSettings: {},
      sceneItemEnabled: false,
    },
    response: { inputUuid: "u", sceneItemId: 3 },
    result: 3,
    failure: -1,
    log: "Failed to create input:",
  },
  {
    op: "setInputSettings",
    args: ["Overlay", { url: "y" }],
    request: "SetInputSettings",
    data: { inputName: "Overlay", inputSettings: { url: "y" } },
    result: undefined,
    failure: undefined,
    log: "Failed to set input settings:",
  },
  {
    op: "getSceneItemList",
    args: ["OUTRO"],
    request: "GetSceneItemList",
    data: { sceneName: "OUTRO" },
    response: { sceneItems: [{ sceneItemId: 1, sourceName: "a" }] },
    result: [{ sceneItemId: 1, sourceName: "a" }],
    failure: [],
    log: "Failed to get scene item list:",
  },
  {
    op: "createSceneItem",
    args: ["INTRO", "Overlay"],
    request: "CreateSceneItem",
    data: { sceneName: "INTRO", sourceName: "Overlay", sceneItemEnabled: true },
    response: { sceneItemId: 12 },
    result: 12,
    failure: -1,
    log: "Failed to create scene item:",
  },
  {
    op: "setSceneItemTransform",
    args: ["INTRO", 12, transform],
    request: "SetSceneItemTransform",
    data: { sceneName: "INTRO", sceneItemId: 12, sceneItemTransform: transform },
    result: undefined,
    failure: undefined,
    log: "Failed to set scene item transform:",
  },
  {
    op: "setSceneItemEnabled",
    args: ["INTRO", 12, false],
    request: "SetSceneItemEnabled",
    data: { sceneName: "INTRO", sceneItemId: 12, sceneItemEnabled: false },
    result: undefined,
    failure: undefined,
    log: "Failed to set scene item enabled:",
  },
  {
    op: "removeInput",
    args: ["Overlay"],
    request: "RemoveInput",
    data: { inputName: "Overlay" },
    result: undefined,
    failure: undefined,
    log: "Failed to remove input:",
  },
  {
    op: "removeSceneItem",
    args: ["PAUSE", 7],
    request: "RemoveSceneItem",
    data: { sceneName: "PAUSE", sceneItemId: 7 },
    result: undefined,
    failure: undefined,
    log: "Failed to remove scene item:",
  },
  {
    op: "pressInputPropertiesButton",
    args: ["Overlay", "refreshnocache"],
    request: "PressInputPropertiesButton",
    data: { inputName: "Overlay", propertyName: "refreshnocache" },
    result: undefined,
    failure: undefined,
    log: "Failed to press input properties button:",
  },
  {
    op: "getSceneList",
    args: [],
    request: "GetSceneList",
    data: undefined,
    response: {
      currentProgramSceneName: "B",
      scenes: [
        { sceneIndex: 0, sceneName: "OUTRO" },
        { sceneIndex: 1, sceneName: "INTRO" },
      ],
    },
    result: ["OUTRO", "INTRO"],
    failure: [],
    log: "Failed to get scene list:",
  },
  {
    op: "getSceneItemTransform",
    args: ["INTRO", 12],
    request: "GetSceneItemTransform",
    data: { sceneName: "INTRO", sceneItemId: 12 },
    response: { sceneItemTransform: transform },
    result: transform,
    failure: null,
    log: "Failed to get scene item transform:",
  },
];

const run = (ops: ObsOperations, c: Case) => (ops[c.op] as (...args: unknown[]) => Promise<unknown>)(...c.args);

async function connectedClient(): Promise<FakeObsClient> {
  const client = new FakeObsClient();
  await client.connect("ws://127.0.0.1:4455", "", { eventSubscriptions: 0 });
  return client;
}

describe("OBS operations", () => {
  afterEach(() => vi.restoreAllMocks());

  it.each(cases)("$op sends $request with its data and resolves to the answer", async (c) => {
    const client = await connectedClient();
    client.answers.set(c.request, () => c.response ?? null);
    await expect(run(createObsOperations(client, true), c)).resolves.toEqual(c.result);
    expect(client.calls).toEqual([{ type: c.request, data: c.data }]);
  });

  it.each(cases)("$op sends nothing while disconnected and resolves to its failure result", async (c) => {
    const client = await connectedClient();
    client.answers.set(c.request, () => c.response ?? null);
    await expect(run(createObsOperations(client, false), c)).resolves.toEqual(c.failure);
    await expect(run(createObsOperations(null, true), c)).resolves.toEqual(c.failure);
    expect(client.calls).toEqual([]);
  });

  it.each(cases)("$op logs $log when OBS refuses and resolves to its failure result", async (c) => {
    const client = await connectedClient();
    const refusal = Object.assign(new Error("No source was found"), { code: 600 });
    client.answers.set(c.request, () => {
      throw refusal;
    });
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    await expect(run(createObsOperations(client, true), c)).resolves.toEqual(c.failure);
    expect(log).toHaveBeenCalledWith(c.log, refusal);
  });
});

describe("OBS operations with malformed answers", () => {
  afterEach(() => vi.restoreAllMocks());

  const malformed: [keyof ObsOperations, unknown][] = [
    ["getInputList", { inputs: { inputName: "x" } }],
    ["getInputList", { inputs: ["PTD_Chat_Overlay"] }],
    ["createInput", { sceneItemId: "7" }],
    ["getSceneItemList", null],
    ["createSceneItem", {}],
    ["getSceneList", { scenes: [{ sceneName: "INTRO" }, { sceneName: { name: "OUTRO" } }] }],
    ["getSceneList", { scenes: "INTRO" }],
    ["getSceneItemTransform", { sceneItemTransform: [1, 2] }],
  ];
  it.each(malformed)("%s answered with %j logs its text and resolves to its failure result", async (op, response) => {
    const c = cases.find((known) => known.op === op)!;
    const client = await connectedClient();
    client.answers.set(c.request, () => response);
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    await expect(run(createObsOperations(client, true), c)).resolves.toEqual(c.failure);
    expect(log).toHaveBeenCalledWith(c.log, expect.any(Error));
  });
});
