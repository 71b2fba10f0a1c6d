// Measurements of one relay server with its 50 measuring clients
// (relay_load), shared by relay_fanout.mjs and relay_app.mjs.
import { Peer } from "../lib/peer.mjs";

export const CLIENTS = 50;
export const BURST = 100; // within the relay's 128-message ring

// Starts the server (which prints "listening PORT" and "template JSON", and
// `readyLine` when it serves), then the clients.
export async function startServer(build, name, command, args, { readyLine } = {}) {
  const server = new Peer(command, args);
  const [, port] = (await server.until("listening")).split(" ");
  const template = (await server.until("template ")).replace(/^template /, "");
  if (readyLine) await server.until(readyLine);
  const load = new Peer(`${build}/bench/chat/relay_load`, [port, String(CLIENTS)]);
  await load.until("connected");
  await server.ask(`clients ${CLIENTS}`, "ready");
  return {
    name,
    server,
    load,
    template,
    stop() {
      load.stop();
      server.stop();
    },
  };
}

// Messages per second at saturation: bursts of BURST, each waited for at
// every client, over the time from a burst's first publishing to its last
// arrival.
export async function burstThroughput(peer, bursts) {
  let busyNs = 0;
  let lost = 0;
  for (let i = 0; i < bursts; i++) {
    await peer.load.ask(`expect ${BURST}`, "armed");
    peer.server.send(`burst ${BURST}`);
    const [verb, value] = (await peer.load.next()).split(" ");
    await peer.server.next();
    if (verb === "got") busyNs += Number(value);
    else lost++;
  }
  return { perSecond: ((bursts - lost) * BURST) / (busyNs / 1e9), lost };
}

// Publishing to arrival at a steady rate, in ms.
export async function steadyLatency(peer, rate, seconds) {
  const count = Math.round(rate * seconds);
  await report(peer); // forgets what came before
  await peer.load.ask(`expect ${count}`, "armed");
  peer.server.send(`rate ${rate} ${count}`);
  const [verb] = (await peer.load.next()).split(" ");
  await peer.server.next();
  return { lost: verb !== "got", ...(await report(peer)) };
}

async function report(peer) {
  const [, p50, p99, max, count] = (await peer.load.ask("report", "latency")).split(" ").map(Number);
  return { p50: p50 / 1e6, p99: p99 / 1e6, max: max / 1e6, count };
}

// One burst of `size` back to back: how many clients were cut and what each got.
export async function burstTally(peer, size) {
  await report(peer);
  peer.server.send(`burst ${size}`);
  await peer.server.until("sent");
  const [, cut, fewest, most] = (await peer.load.ask("tally", "tally")).split(" ").map(Number);
  return { cut, fewest, most };
}

export const ms = (v) => `${v.toFixed(3)} ms`;
export const perSecond = (v) => `${Math.round(v).toLocaleString("en-US")} msg/s`;
