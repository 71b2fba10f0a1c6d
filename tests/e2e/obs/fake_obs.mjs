// A stand-in OBS WebSocket 5 server on loopback: the real Hello / Identify /
// Identified handshake (no authentication), then it answers each request
// from its table, so a test can make it answer what no OBS would.
import { createRequire } from "node:module";

const require = createRequire(new URL("../../../page/package.json", import.meta.url));
const { WebSocketServer } = require("ws");

const OP = {
  Hello: 0,
  Identify: 1,
  Identified: 2,
  Reidentify: 3,
  Event: 5,
  Request: 6,
  RequestResponse: 7,
  RequestBatch: 8,
  RequestBatchResponse: 9,
};
const SUBPROTOCOL = "obswebsocket.json";
const UNKNOWN_REQUEST_TYPE = 204;

// What a healthy OBS on STANDBY answers to the requests of the app's link.
export function healthyAnswers() {
  return {
    GetCurrentProgramScene: () => ({ currentProgramSceneName: "STANDBY" }),
    GetStreamStatus: () => ({ outputActive: false, outputBytes: 0 }),
    GetRecordStatus: () => ({ outputActive: false }),
    GetSourceScreenshot: () => ({ imageData: "" }),
    GetStats: () => ({ renderTotalFrames: 1000, renderSkippedFrames: 0, outputSkippedFrames: 0 }),
    GetInputMute: () => ({ inputMuted: false }),
  };
}

// startFakeObs({answers}) -> {port, answers, requests, identified, subscriptions, sendEvent(type, data),
// dropClients(), stop()}. `subscriptions` are the event subscriptions of the last Identify or Reidentify.
// `answers` maps a request type to a function of the request data; a type
// without one is refused as OBS refuses an unknown request.
export async function startFakeObs({ answers = healthyAnswers() } = {}) {
  const server = new WebSocketServer({
    host: "127.0.0.1",
    port: 0,
    handleProtocols: (protocols) => (protocols.has(SUBPROTOCOL) ? SUBPROTOCOL : false),
  });
  await new Promise((resolve, reject) => {
    server.once("listening", resolve);
    server.once("error", reject);
  });
  const peer = {
    port: server.address().port,
    answers,
    requests: [],
    identified: 0,
    subscriptions: undefined,
    sendEvent(eventType, eventData) {
      for (const client of server.clients) send(client, OP.Event, { eventType, eventIntent: 1, eventData });
    },
    // OBS went away without a goodbye.
    dropClients() {
      for (const client of server.clients) client.terminate();
    },
    stop() {
      peer.dropClients();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };

  const answerOf = ({ requestType, requestData }) => {
    peer.requests.push(requestType);
    const answer = peer.answers[requestType];
    const requestStatus = answer ? { result: true, code: 100 } : { result: false, code: UNKNOWN_REQUEST_TYPE };
    const response = { requestType, requestStatus };
    if (answer) response.responseData = answer(requestData);
    return response;
  };

  server.on("connection", (socket) => {
    send(socket, OP.Hello, { obsWebSocketVersion: "5.5.0", rpcVersion: 1 });
    socket.on("message", (raw) => {
      const { op, d } = JSON.parse(String(raw));
      if (op === OP.Identify || op === OP.Reidentify) {
        if (op === OP.Identify) peer.identified++;
        peer.subscriptions = d.eventSubscriptions;
        send(socket, OP.Identified, { negotiatedRpcVersion: 1 });
      } else if (op === OP.Request) {
        send(socket, OP.RequestResponse, {
          ...answerOf(d),
          requestId: d.requestId,
        });
      } else if (op === OP.RequestBatch) {
        // Answered in order, each on its own, as OBS runs a batch without haltOnFailure.
        send(socket, OP.RequestBatchResponse, {
          requestId: d.requestId,
          results: d.requests.map(answerOf),
        });
      }
    });
  });
  return peer;
}

function send(socket, op, d) {
  socket.send(JSON.stringify({ op, d }));
}
