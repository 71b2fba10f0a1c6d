// The reference broadcast server: the npm package ws, sending each chat
// message as one text frame to every connected client, the way its own
// broadcast example does (the frame's data made once per message). Takes the
// same commands as relay_bench_server on standard input and answers alike.
import { createRequire } from "node:module";
import { createInterface } from "node:readline";

const require = createRequire(new URL("../../page/package.json", import.meta.url));
const { WebSocketServer } = require("ws");

const [templateText] = process.argv.slice(2);
const template = JSON.parse(templateText);
const wss = new WebSocketServer({ host: "127.0.0.1", port: 0 });
let sequence = 0;

function publish() {
  const text = JSON.stringify({ ...template, id: String(sequence++), timestamp: Number(process.hrtime.bigint()) });
  const data = Buffer.from(text);
  for (const client of wss.clients) client.send(data, { binary: false });
}

const untilTurn = () => new Promise((resolve) => setImmediate(resolve));

async function run(line) {
  const [verb, ...args] = line.trim().split(/\s+/);
  if (verb === "clients") {
    while (wss.clients.size < Number(args[0])) await new Promise((r) => setTimeout(r, 1));
    return "ready";
  }
  if (verb === "burst") {
    for (let i = 0; i < Number(args[0]); i++) publish();
    return "sent";
  }
  if (verb === "rate") {
    const [rate, count] = args.map(Number);
    const start = process.hrtime.bigint();
    for (let i = 0; i < count; ) {
      const due = Number(process.hrtime.bigint() - start) * rate / 1e9;
      for (; i < count && i <= due; i++) publish();
      await untilTurn();
    }
    return "sent";
  }
  throw new Error(`unknown command ${line}`);
}

wss.on("listening", () => {
  console.log(`listening ${wss.address().port}`);
  console.log(`template ${templateText}`);
  let queue = Promise.resolve();
  createInterface({ input: process.stdin })
    .on("line", (line) => {
      queue = queue.then(() => run(line)).then((answer) => console.log(answer));
    })
    .on("close", () => queue.then(() => process.exit(0)));
});
