// Relay fan-out to 50 clients on loopback: the app's relay (without windows)
// against a reference broadcast server on the npm package ws, with the same
// messages and the same measuring clients. Rounds run in turn (A B A B) after
// a warm-up; the verdicts are medians of the paired ratios with their range.
//  1. Throughput at saturation: bursts of 100 messages, each waited for at
//     every client.
//  2. p99 latency at an equal offered load that both sustain (half the
//     slower one's throughput).
// Prints the figures; asserts nothing. Usage: node relay_fanout.mjs BUILD_DIR
import { fileURLToPath } from "node:url";
import { formatRatio, pairedRatio, runPairs } from "../lib/paired.mjs";
import { BURST, CLIENTS, burstThroughput, ms, perSecond, startServer, steadyLatency } from "./relay_measure.mjs";

const build = process.argv[2] ?? fileURLToPath(new URL("../../build", import.meta.url));
const BURSTS = 40;
const RATE_SECONDS = 3;

const ours = await startServer(build, "tandrel relay", `${build}/bench/chat/relay_bench_server`, ["0"]);
const reference = await startServer(build, "ws reference", process.execPath, [
  fileURLToPath(new URL("./ws_reference_server.mjs", import.meta.url)),
  ours.template,
]);
try {
  console.log(`Relay fan-out to ${CLIENTS} clients on loopback, message of ${ours.template.length} bytes`);
  const throughput = await runPairs(
    () => burstThroughput(ours, BURSTS),
    () => burstThroughput(reference, BURSTS),
  );
  const t = pairedRatio(throughput, "perSecond");
  const lost = (side) => throughput[side].reduce((sum, r) => sum + r.lost, 0);
  console.log(`  saturation, bursts of ${BURST}: ${ours.name} ${perSecond(t.a)}, ${reference.name} ${perSecond(t.b)}`);
  console.log(`    throughput ratio ${formatRatio(t)} (goal >= 2x)${lost("a") + lost("b") ? `; bursts lost: ${lost("a")} / ${lost("b")}` : ""}`);

  const rate = Math.round(Math.min(t.a, t.b) / 2);
  const latency = await runPairs(
    () => steadyLatency(ours, rate, RATE_SECONDS),
    () => steadyLatency(reference, rate, RATE_SECONDS),
  );
  const p99 = pairedRatio(latency, "p99");
  const p50 = pairedRatio(latency, "p50");
  console.log(`  equal offered load ${perSecond(rate)}, ${RATE_SECONDS} s a round:`);
  console.log(`    p50 ${ms(p50.a)} against ${ms(p50.b)}, p99 ${ms(p99.a)} against ${ms(p99.b)}`);
  console.log(`    p99 ratio ${formatRatio(p99)} (goal <= 1x)`);
} finally {
  ours.stop();
  reference.stop();
}
