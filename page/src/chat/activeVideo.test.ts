import { describe, expect, it } from "vitest";
import type { JsonObject } from "../obs/client";
import { ActiveVideoWatch, CHAT_OVERLAY_INPUT_NAME } from "./activeVideo";

const ID = "dQw4w9WgXcQ";
const URL_WITH_ID = `https://www.youtube.com/watch?v=${ID}`;
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

// Records every call the watch makes, in order.
function watchWith({ inputs = [] as JsonObject[], stopFails = false } = {}) {
  const calls: string[] = [];
  const watch = new ActiveVideoWatch({
    startMonitor: async (videoId) => void calls.push(`start ${videoId}`),
    stopMonitor: async () => {
      calls.push("stop");
      if (stopFails) throw new Error("refused");
    },
    getInputList: async (kind) => (calls.push(`list ${kind}`), inputs),
    removeInput: async (name) => void calls.push(`remove ${name}`),
    clearLists: () => calls.push("clear lists"),
  });
  return { watch, calls };
}

describe("ActiveVideoWatch", () => {
  it("restarts the monitor (stop, then start) on each OBS connect and disconnect while a video exists", async () => {
    const { watch, calls } = watchWith();
    expect(watch.run(URL_WITH_ID, false)).toBe(`https://www.youtube.com/live_chat?is_popout=1&v=${ID}`);
    await flush();
    watch.run(URL_WITH_ID, true);
    await flush();
    expect(calls).toEqual(["stop", `start ${ID}`, "stop", `start ${ID}`]);
  });

  it("leaves the start out when the stop is refused", async () => {
    const { watch, calls } = watchWith({ stopFails: true });
    watch.run(URL_WITH_ID, true);
    await flush();
    expect(calls).toEqual(["stop"]);
  });

  it("stops the monitor and empties the lists for an address without a full id", async () => {
    const { watch, calls } = watchWith({ inputs: [{ inputName: CHAT_OVERLAY_INPUT_NAME }] });
    expect(watch.run(`https://www.youtube.com/watch?v=${ID.slice(0, 10)}`, true)).toBe("");
    await flush();
    // No video before: the overlay input is not looked for.
    expect(calls).toEqual(["stop", "clear lists"]);
  });

  it.each([
    [true, [{ inputName: CHAT_OVERLAY_INPUT_NAME }], ["list browser_source", `remove ${CHAT_OVERLAY_INPUT_NAME}`]],
    [true, [{ inputName: "Other" }], ["list browser_source"]],
    [false, [{ inputName: CHAT_OVERLAY_INPUT_NAME }], []],
  ])(
    "when the video goes away with OBS connected %s, removes the overlay input from %j",
    async (connected, inputs, obsCalls) => {
      const { watch, calls } = watchWith({ inputs });
      watch.run(URL_WITH_ID, connected);
      await flush();
      calls.length = 0;
      watch.run("", connected);
      await flush();
      expect(calls).toEqual(["stop", "clear lists", ...obsCalls]);
    },
  );
});
