// A WebSocket relay between the app and a real OBS Studio that can hold back
// OBS's input meter events, so the same connected page is measured with and
// without them: every other message passes both ways unchanged.
import { createRequire } from "node:module";

const require = createRequire(new URL("../../page/package.json", import.meta.url));
const { WebSocket, WebSocketServer } = require("ws");

const SUBPROTOCOL = "obswebsocket.json";
const EVENT_OP = 5;

const isMeterEvent = (text) => {
  // Cheap first look; only candidates are parsed.
  if (!text.includes("InputVolumeMeters")) return false;
  const message = JSON.parse(text);
  return message.op === EVENT_OP && message.d?.eventType === "InputVolumeMeters";
};

// startMeterRelay(obsUrl) -> {port, meters: boolean (settable), metersSent, stop()}.
export async function startMeterRelay(obsUrl) {
  const server = new WebSocketServer({
    host: "127.0.0.1",
    port: 0,
    handleProtocols: (protocols) => (protocols.has(SUBPROTOCOL) ? SUBPROTOCOL : false),
  });
  await new Promise((resolve, reject) => {
    server.once("listening", resolve);
    server.once("error", reject);
  });
  const relay = { port: server.address().port, meters: true, metersSent: 0 };
  const sockets = new Set();

  server.on("connection", (app) => {
    const obs = new WebSocket(obsUrl, SUBPROTOCOL);
    sockets.add(app);
    sockets.add(obs);
    const early = [];
    obs.on("open", () => {
      for (const text of early.splice(0)) obs.send(text);
    });
    app.on("message", (data) => {
      const text = data.toString();
      if (obs.readyState === WebSocket.OPEN) obs.send(text);
      else early.push(text);
    });
    obs.on("message", (data) => {
      const text = data.toString();
      if (isMeterEvent(text)) {
        if (!relay.meters) return;
        relay.metersSent++;
      }
      app.send(text);
    });
    const closeBoth = () => {
      app.terminate();
      obs.terminate();
      sockets.delete(app);
      sockets.delete(obs);
    };
    app.on("close", closeBoth);
    obs.on("close", closeBoth);
    app.on("error", closeBoth);
    obs.on("error", closeBoth);
  });

  relay.stop = async () => {
    for (const socket of sockets) socket.terminate();
    await new Promise((resolve) => server.close(resolve));
  };
  return relay;
}
