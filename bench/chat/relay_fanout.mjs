// Relay fan-out to 50 clients on loopback: the app's relay against a
// reference broadcast server on the npm package ws, in the same run, with
// the same messages and the same measuring clients (relay_load).
//  1. Throughput: bursts of 100 messages (within the relay's 128-message
//     ring), each waited for at every client; messages per second over the
//     time from a burst's first publishing to its last arrival.
//  2. p99 latency at an equal offered load that both servers sustain (half
//     the slower one's throughput), publishing to arrival.
// Prints the figures and the ratios; asserts nothing.
// Usage: node relay_fanout.mjs BUILD_DIR
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const build = process.argv[2] ?? fileURLToPath(new URL("../../build", import.meta.url));
const CLIENTS = 50;
const BURST = 100;
const BURSTS = 100;
const ROUNDS = 3;
const RATE_SECONDS = 5;

// A child process spoken to by lines.
class Peer {
  constructor(command, args) {
    this.child = spawn(command, args, { stdio: ["pipe", "pipe", "inherit"] });
    this.lines = [];
    this.waiting = null;
    createInterface({ input: this.child.stdout }).on("line", (line) => {
      this.lines.push(line);
      this.waiting?.();
    });
    this.child.on("exit", (code) => {
      this.exited = code ?? "signal";
      this.waiting?.();
    });
  }

  async next() {
    while (this.lines.length === 0) {
      if (this.exited !== undefined) throw new Error(`${this.child.spawnargs.join(" ")} exited (${this.exited})`);
      await new Promise((resolve) => (this.waiting = resolve));
      this.waiting = null;
    }
    return this.lines.shift();
  }

  async ask(command, expected) {
    this.child.stdin.write(command + "\n");
    const answer = await this.next();
    if (expected && !answer.startsWith(expected)) throw new Error(`${command}: ${answer}`);
    return answer;
  }

  stop() {
    this.child.stdin.end();
    this.child.kill();
  }
}

async function startServer(name, command, args) {
  const server = new Peer(command, args);
  const [, port] = (await server.next()).split(" ");
  const template = (await server.next()).replace(/^template /, "");
  const load = new Peer(`${build}/bench/chat/relay_load`, [port, String(CLIENTS)]);
  await load.next();
  await server.ask(`clients ${CLIENTS}`, "ready");
  return { name, server, load, template };
}

async function burstThroughput(peer, bursts) {
  let busyNs = 0;
  let lost = 0;
  for (let i = 0; i < bursts; i++) {
    await peer.load.ask(`expect ${BURST}`, "armed");
    peer.server.child.stdin.write(`burst ${BURST}\n`);
    const [verb, value] = (await peer.load.next()).split(" ");
    await peer.server.next();
    if (verb === "got") busyNs += Number(value);
    else lost++;
  }
  return { perSecond: ((bursts - lost) * BURST) / (busyNs / 1e9), lost };
}

async function steadyLatency(peer, rate) {
  const count = Math.round(rate * RATE_SECONDS);
  await report(peer); // forgets the latencies of the bursts
  await peer.load.ask(`expect ${count}`, "armed");
  peer.server.child.stdin.write(`rate ${rate} ${count}\n`);
  const [verb] = (await peer.load.next()).split(" ");
  await peer.server.next();
  return { lost: verb !== "got", latency: await report(peer) };
}

async function report(peer) {
  const [, p50, p99, max, count] = (await peer.load.ask("report", "latency")).split(" ").map(Number);
  return { p50: p50 / 1e6, p99: p99 / 1e6, max: max / 1e6, count };
}

const ms = (v) => `${v.toFixed(3)} ms`;
const perSecond = (v) => `${Math.round(v).toLocaleString("en-US")} msg/s`;

const ours = await startServer("tandrel relay", `${build}/bench/chat/relay_bench_server`, ["0"]);
const reference = await startServer("ws reference", process.execPath, [
  fileURLToPath(new URL("./ws_reference_server.mjs", import.meta.url)),
  ours.template,
]);
const peers = [ours, reference];
try {
  console.log(`Relay fan-out to ${CLIENTS} clients on loopback, message of ${ours.template.length} bytes`);
  for (const peer of peers) await burstThroughput(peer, 20); // warm-up
  // Rounds alternate between the servers so that both see the same machine.
  const rounds = Object.fromEntries(peers.map((p) => [p.name, []]));
  for (let round = 0; round < ROUNDS; round++) {
    for (const peer of peers) rounds[peer.name].push(await burstThroughput(peer, BURSTS));
  }
  const median = (values) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 2)];
  const throughput = {};
  for (const peer of peers) {
    const lost = rounds[peer.name].reduce((sum, r) => sum + r.lost, 0);
    throughput[peer.name] = median(rounds[peer.name].map((r) => r.perSecond));
    console.log(
      `  ${peer.name}: ${perSecond(throughput[peer.name])} ` +
        `(${perSecond(throughput[peer.name] * CLIENTS).replace("msg", "frames")}, median of ${ROUNDS} rounds)` +
        `${lost ? `, ${lost} bursts lost` : ""}`,
    );
  }
  const [a, b] = peers.map((p) => throughput[p.name]);
  console.log(`  throughput ratio ${(a / b).toFixed(2)}x (goal >= 2x)`);

  const rate = Math.round(Math.min(a, b) / 2);
  console.log(`Equal offered load: ${perSecond(rate)} for ${RATE_SECONDS} s`);
  const steady = {};
  for (const peer of peers) steady[peer.name] = await steadyLatency(peer, rate);
  for (const peer of peers) {
    const { latency, lost } = steady[peer.name];
    console.log(
      `  ${peer.name}: p50 ${ms(latency.p50)}, p99 ${ms(latency.p99)}, max ${ms(latency.max)}` +
        `${lost ? " (messages lost)" : ""}`,
    );
  }
  const [pa, pb] = peers.map((p) => steady[p.name].latency.p99);
  console.log(`  p99 ratio ${(pa / pb).toFixed(2)}x (goal <= 1x)`);
} finally {
  for (const peer of peers) {
    peer.load.stop();
    peer.server.stop();
  }
}
