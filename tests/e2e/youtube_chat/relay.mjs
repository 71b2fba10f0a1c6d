// A client of the app's chat relay on 127.0.0.1:4456 that keeps every frame.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { createServer } from "node:net";
import { waitFor } from "../obs/page.mjs";

const require = createRequire(new URL("../../../page/package.json", import.meta.url));
const WebSocket = require("ws");

export const RELAY_PORT = 4456;

export class RelayClient {
  static async connect() {
    const client = new RelayClient();
    await waitFor(() => client.#open(), `the relay on 127.0.0.1:${RELAY_PORT}`);
    return client;
  }

  frames = [];
  closed = false;

  #open() {
    return new Promise((resolve) => {
      const ws = new WebSocket(`ws://127.0.0.1:${RELAY_PORT}/`);
      ws.on("error", () => resolve(false));
      ws.on("open", () => {
        this.ws = ws;
        ws.on("message", (data, isBinary) => this.frames.push({ text: data.toString("utf8"), isBinary }));
        ws.on("close", () => (this.closed = true));
        resolve(true);
      });
    });
  }

  // The texts of the next `count` frames, all of which must be text frames.
  async take(count, timeoutMs) {
    await waitFor(() => this.frames.length >= count || this.closed, `${count} relay frames`, timeoutMs);
    const taken = this.frames.splice(0, count);
    assert.equal(taken.length, count, "the relay closed the connection");
    assert.ok(
      taken.every((f) => !f.isBinary),
      "every chat message comes as a text frame",
    );
    return taken.map((f) => f.text);
  }

  close() {
    this.ws?.terminate();
  }
}

// Until another program lets go of the port (an app of an earlier test file
// may still be closing).
export async function relayPortIsFree() {
  const tryBind = () =>
    new Promise((resolve) => {
      const server = createServer();
      server.once("error", () => resolve(false));
      server.listen(RELAY_PORT, "127.0.0.1", () => server.close(() => resolve(true)));
    });
  await waitFor(tryBind, `127.0.0.1:${RELAY_PORT} to be free before the app starts`);
}
