// The relay through the real app: every message is also delivered to the
// app's page (which listens to it, as the chat viewer does), against the same
// relay without windows, in turn after a warm-up (median of paired ratios):
//  1. a realistic 50 messages/s: p50 and p99, publishing to arrival;
//  2. saturation: bursts of 100 to 50 clients;
//  3. one burst larger than the relay's 128-message ring: what it does.
// Needs the display (with_display.sh) and port 4456 (the e2e lock).
// Usage: node relay_app.mjs BUILD_DIR
import { fileURLToPath } from "node:url";
import { formatRatio, pairedRatio, runPairs } from "../lib/paired.mjs";
import {
  BURST,
  CLIENTS,
  burstTally,
  burstThroughput,
  ms,
  perSecond,
  startServer,
  steadyLatency,
} from "./relay_measure.mjs";

const build = process.argv[2] ?? fileURLToPath(new URL("../../build", import.meta.url));
const RATE = 50;
const RATE_SECONDS = 4;
const BURSTS = 40;
const BIG_BURST = 400;

const app = await startServer(build, "through the app", `${build}/bench/chat/relay_app_bench`, [], {
  readyLine: "loaded",
});
const bare = await startServer(build, "relay alone", `${build}/bench/chat/relay_bench_server`, ["0"]);
try {
  console.log(`Relay through the app (page listening) to ${CLIENTS} clients, against the relay alone`);
  const steady = await runPairs(
    () => steadyLatency(app, RATE, RATE_SECONDS),
    () => steadyLatency(bare, RATE, RATE_SECONDS),
  );
  const p50 = pairedRatio(steady, "p50");
  const p99 = pairedRatio(steady, "p99");
  const lost = steady.a.some((r) => r.lost) || steady.b.some((r) => r.lost);
  console.log(`  ${RATE} msg/s, ${RATE_SECONDS} s a round: app p50 ${ms(p50.a)}, p99 ${ms(p99.a)}; alone p50 ${ms(p50.b)}, p99 ${ms(p99.b)}`);
  console.log(`    p99 ratio ${formatRatio(p99)}${lost ? " (messages lost)" : ""}`);

  const saturation = await runPairs(
    () => burstThroughput(app, BURSTS),
    () => burstThroughput(bare, BURSTS),
  );
  const t = pairedRatio(saturation, "perSecond");
  console.log(`  saturation, bursts of ${BURST}: app ${perSecond(t.a)}, alone ${perSecond(t.b)}, ratio ${formatRatio(t)}`);

  const big = await burstTally(app, BIG_BURST);
  console.log(
    `  one burst of ${BIG_BURST} through the app (ring of 128): ${big.cut} of ${CLIENTS} clients cut; ` +
      `a client got ${big.fewest} to ${big.most} messages`,
  );
} finally {
  app.stop();
  bare.stop();
}
