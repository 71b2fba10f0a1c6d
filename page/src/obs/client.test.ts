import { describe, expect, it } from "vitest";
import { ObsSocketClient, type ObsSocket } from "./client";

// A socket whose requests stay unanswered until told, and which can close
// the way obs-websocket-js does (firing ConnectionClosed, dropping answers).
function hangingSocket() {
  const listeners = new Map<string, ((data: unknown) => void)[]>();
  const answers: ((value: unknown) => void)[] = [];
  const socket = {
    connect: async () => ({}),
    disconnect: async () => {},
    call: () => new Promise((resolve) => answers.push(resolve)),
    callBatch: () => new Promise((resolve) => answers.push(resolve)),
    reidentify: () => new Promise((resolve) => answers.push(resolve)),
    on: (event: string, listener: (data: unknown) => void) =>
      listeners.set(event, [...(listeners.get(event) ?? []), listener]),
  } as unknown as ObsSocket;
  const close = (error: unknown) => listeners.get("ConnectionClosed")?.forEach((l) => l(error));
  return { socket, answers, close, listeners };
}

describe("ObsSocketClient", () => {
  it("passes an answer through", async () => {
    const { socket, answers } = hangingSocket();
    const client = new ObsSocketClient(socket);
    const scene = client.call("GetCurrentProgramScene");
    answers[0]!({ currentProgramSceneName: "INTRO" });
    await expect(scene).resolves.toEqual({ currentProgramSceneName: "INTRO" });
  });

  it("rejects the requests still waiting when the connection closes, and only those", async () => {
    const { socket, answers, close } = hangingSocket();
    const client = new ObsSocketClient(socket);
    const answered = client.call("GetStats");
    answers[0]!({ renderTotalFrames: 1 });
    await answered;
    const waiting = client.call("GetStreamStatus");
    const closed = Object.assign(new Error("Server stopping"), { code: 1001 });
    close(closed);
    await expect(waiting).rejects.toBe(closed);
  });

  it("rejects a change of subscriptions still waiting for OBS's answer when the connection closes", async () => {
    const { socket, close } = hangingSocket();
    const client = new ObsSocketClient(socket);
    const changing = client.reidentify({ eventSubscriptions: 4095 });
    const closed = Object.assign(new Error("Server stopping"), { code: 1001 });
    close(closed);
    await expect(changing).rejects.toBe(closed);
  });

  it("settles each request of a batch on its own status, in order", async () => {
    const { socket, answers } = hangingSocket();
    const client = new ObsSocketClient(socket);
    const batch = client.callBatch([
      { requestType: "GetStats" },
      { requestType: "GetInputMute", requestData: { inputName: "Mic/Aux" } },
      { requestType: "GetStreamStatus" },
    ]);
    answers[0]!([
      { requestStatus: { result: true, code: 100 }, responseData: { renderTotalFrames: 5 } },
      { requestStatus: { result: false, code: 600, comment: "No source was found" } },
    ]);
    const [stats, mute, stream] = await batch;
    expect(stats).toEqual({ status: "fulfilled", value: { renderTotalFrames: 5 } });
    expect(mute).toMatchObject({ status: "rejected", reason: { message: expect.stringContaining("600") } });
    expect(stream).toMatchObject({ status: "rejected", reason: { message: "no answer" } });
  });

  it("rejects a waiting batch when the connection closes", async () => {
    const { socket, close } = hangingSocket();
    const client = new ObsSocketClient(socket);
    const batch = client.callBatch([{ requestType: "GetStats" }]);
    const closed = Object.assign(new Error("Server stopping"), { code: 1001 });
    close(closed);
    await expect(batch).rejects.toBe(closed);
  });

  it("hands OBS events to the link's listeners", () => {
    const { socket, listeners } = hangingSocket();
    const client = new ObsSocketClient(socket);
    const seen: unknown[] = [];
    client.on("CurrentProgramSceneChanged", (data) => seen.push(data));
    listeners.get("CurrentProgramSceneChanged")![0]!({ sceneName: "PAUSE" });
    expect(seen).toEqual([{ sceneName: "PAUSE" }]);
  });
});
