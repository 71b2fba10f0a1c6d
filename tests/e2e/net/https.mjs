// An HTTPS stand-in for the video platform's web host. tests/e2e/run.sh sends
// www.youtube.com, youtube.com and m.youtube.com to 127.0.0.1 in the run's
// private network, and makes a test authority that the web view and the
// app's HTTP client (automation build) trust; this server presents a
// certificate signed by it for those names, on 127.0.0.1:443.
//
//   import { startPlatformServer } from "./net/https.mjs";
//   const platform = await startPlatformServer((req, res) => res.end("<html>...</html>"));
//   // the app or the web view now reaches https://www.youtube.com/... here
//   platform.requests; // [{method, url, headers}], every request so far
//   await platform.close();
//
// The handler is a node:http request listener. One server at a time (the
// port is fixed): close it in the test's `after`.
import { readFileSync } from "node:fs";
import { createServer } from "node:https";
import { join } from "node:path";

export const PLATFORM_ORIGIN = "https://www.youtube.com";

function tlsFiles() {
  const dir = process.env.E2E_TLS_DIR;
  if (!dir) throw new Error("startPlatformServer needs the harness's test authority (E2E_TLS_DIR); run via run.sh");
  return { key: readFileSync(join(dir, "platform.key")), cert: readFileSync(join(dir, "platform.crt")) };
}

// startPlatformServer(handler) -> {origin, hosts, requests, close()}.
export async function startPlatformServer(handler) {
  const requests = [];
  const server = createServer(tlsFiles(), (req, res) => {
    requests.push({ method: req.method, url: req.url, headers: req.headers });
    handler(req, res);
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(443, "127.0.0.1", resolve);
  });
  return {
    origin: PLATFORM_ORIGIN,
    hosts: process.env.E2E_PLATFORM_HOSTS.split(" "),
    requests,
    close() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
