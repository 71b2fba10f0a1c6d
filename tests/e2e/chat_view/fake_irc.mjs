// A stand-in for the chat service's IRC server on 127.0.0.1:6667: it keeps
// what the app sends and writes the lines a test gives it.
import { once } from "node:events";
import { createServer } from "node:net";
import { waitFor } from "../obs/page.mjs";

export const IRC_PORT = 6667;

export class FakeIrc {
  static async start() {
    const irc = new FakeIrc();
    irc.server = createServer((socket) => irc.#accept(socket));
    irc.server.listen(IRC_PORT, "127.0.0.1");
    await once(irc.server, "listening");
    return irc;
  }

  received = "";
  socket = null;

  #accept(socket) {
    this.socket?.destroy();
    this.socket = socket;
    this.received = "";
    socket.on("data", (data) => (this.received += data.toString("latin1")));
    socket.on("error", () => {});
  }

  // Until the reader has joined `channel` on its latest connection.
  joined(channel) {
    return waitFor(() => this.received.includes(`JOIN #${channel}`), `the reader to join #${channel}`);
  }

  // Each line is a string or a Buffer (for bytes that are not UTF-8).
  send(lines) {
    const crlf = Buffer.from("\r\n");
    this.socket.write(Buffer.concat(lines.flatMap((line) => [Buffer.from(line), crlf])));
  }

  async stop() {
    this.socket?.destroy();
    this.server.close();
  }
}
