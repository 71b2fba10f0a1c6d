// A local RTMP server for the end-to-end tests: Debian's nginx with its RTMP
// module, in the foreground with a config in a temporary folder, listening on
// 127.0.0.1:1935 of the run's private network. nginx reports each start and
// end of a publish to a small HTTP server here, so a test knows which stream
// keys are publishing.
//
//   import { startRtmpServer } from "./rtmp/index.mjs";
//   const rtmp = await startRtmpServer();
//   // OBS streams to rtmp.url ("rtmp://127.0.0.1/live") with stream key "K"
//   await rtmp.waitForPublishing("K");
//   rtmp.publishing; // Set of the keys publishing now
//   rtmp.events; // [{call: "publish" | "publish_done", key}] in order
//   await rtmp.waitForPublishDone("K");
//   await rtmp.stop();
//
// One server at a time (the port is fixed): stop it in the test's `after`.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { waitFor } from "../obs/page.mjs";
import { startProcess, stopProcess, waitForPort } from "../obs/process.mjs";

const RTMP_PORT = 1935;
const APPLICATION = "live";
const RTMP_MODULE = "/usr/lib/nginx/modules/ngx_rtmp_module.so";
const START_TIMEOUT_MS = 10_000;
// nginx's notifications are a short form; anything longer is not one.
const MAX_NOTIFICATION_BYTES = 16 * 1024;

function nginxConfig(dir, notifyUrl) {
  return `daemon off;
master_process off;
pid ${join(dir, "nginx.pid")};
error_log ${join(dir, "error.log")} warn;
load_module ${RTMP_MODULE};
events { worker_connections 64; }
rtmp {
  server {
    listen 127.0.0.1:${RTMP_PORT};
    application ${APPLICATION} {
      live on;
      record off;
      on_publish ${notifyUrl}/publish;
      on_publish_done ${notifyUrl}/publish_done;
    }
  }
}
`;
}

// Receives nginx's on_publish / on_publish_done form posts; a 200 answer lets
// the publish go on.
function startNotificationServer(onEvent) {
  const server = createServer((req, res) => {
    let body = "";
    req.setEncoding("utf8");
    req.on("data", (chunk) => {
      body += chunk;
      if (body.length > MAX_NOTIFICATION_BYTES) req.destroy();
    });
    req.on("end", () => {
      const form = new URLSearchParams(body);
      onEvent({ call: form.get("call"), key: form.get("name") });
      res.end();
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolve(server));
  });
}

// startRtmpServer() -> {url, publishing, events, waitForPublishing(key),
// waitForPublishDone(key), stop()}.
export async function startRtmpServer() {
  const dir = mkdtempSync(join(tmpdir(), "tandrel-rtmp-"));
  const publishing = new Set();
  const events = [];
  const notifications = await startNotificationServer((event) => {
    events.push(event);
    if (event.call === "publish") publishing.add(event.key);
    if (event.call === "publish_done") publishing.delete(event.key);
  });
  const notifyUrl = `http://127.0.0.1:${notifications.address().port}`;
  const config = join(dir, "nginx.conf");
  writeFileSync(config, nginxConfig(dir, notifyUrl));
  const log = join(dir, "nginx.out");
  const proc = startProcess("nginx", ["-p", dir, "-c", config, "-e", join(dir, "error.log")], { cwd: dir, log });
  const stop = async () => {
    await stopProcess(proc);
    notifications.close();
    rmSync(dir, { recursive: true, force: true });
  };
  try {
    await waitForPort(RTMP_PORT, proc, START_TIMEOUT_MS, "nginx (RTMP)");
  } catch (error) {
    await stop();
    throw error;
  }
  const ended = (key) => events.some((e) => e.call === "publish_done" && e.key === key);
  return {
    url: `rtmp://127.0.0.1/${APPLICATION}`,
    publishing,
    events,
    waitForPublishing: (key, timeoutMs = 30_000) =>
      waitFor(() => publishing.has(key), `stream key ${key} to publish`, timeoutMs),
    waitForPublishDone: (key, timeoutMs = 15_000) => waitFor(() => ended(key), `stream key ${key} to end`, timeoutMs),
    stop,
  };
}
