// obs-websocket-js from the page's own dependencies, for talking to the real
// OBS from Node.
import { createRequire } from "node:module";

const require = createRequire(new URL("../../../page/package.json", import.meta.url));
const { OBSWebSocket, EventSubscription } = require("obs-websocket-js/json");

export { OBSWebSocket, EventSubscription };

// A connected, identified client on 127.0.0.1.
export async function connectObs(port, password, eventSubscriptions = EventSubscription.All) {
  const obs = new OBSWebSocket();
  await obs.connect(`ws://127.0.0.1:${port}`, password, { eventSubscriptions });
  return obs;
}
