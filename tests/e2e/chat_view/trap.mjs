// A loopback HTTP server that serves one avatar image and records every
// request, so a test sees any fetch that chat content made the page do.
import { once } from "node:events";
import { createServer } from "node:http";

// A 1 x 1 PNG.
const AVATAR = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mN8z8DwHwAFgwJ/lXJ4KwAAAABJRU5ErkJggg==",
  "base64",
);

export class TrapServer {
  static async start() {
    const trap = new TrapServer();
    trap.server = createServer((request, response) => {
      trap.requests.push(request.url);
      if (request.url.startsWith("/avatar.png")) response.writeHead(200, { "content-type": "image/png" }).end(AVATAR);
      else response.writeHead(404).end();
    });
    trap.server.listen(0, "127.0.0.1");
    await once(trap.server, "listening");
    trap.origin = `http://127.0.0.1:${trap.server.address().port}`;
    return trap;
  }

  requests = [];

  // Requests for anything but the avatar.
  leaks() {
    return this.requests.filter((url) => !url.startsWith("/avatar.png"));
  }

  stop() {
    this.server.closeAllConnections();
    this.server.close();
  }
}
