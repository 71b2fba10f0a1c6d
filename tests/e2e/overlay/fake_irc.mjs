// The chat service's IRC server on 127.0.0.1:6667 (the run's hosts file
// sends its name there): keeps what the reader sends, writes given lines.
import { once } from "node:events";
import { createServer } from "node:net";

export class FakeIrc {
  static async start() {
    const irc = new FakeIrc();
    irc.server = createServer((socket) => {
      irc.socket?.destroy();
      irc.socket = socket;
      irc.received = "";
      socket.on("data", (data) => (irc.received += data.toString("latin1")));
      socket.on("error", () => {});
    });
    irc.server.listen(6667, "127.0.0.1");
    await once(irc.server, "listening");
    return irc;
  }

  received = "";
  socket = null;

  send(lines) {
    this.socket.write(lines.map((line) => `${line}\r\n`).join(""));
  }

  stop() {
    this.socket?.destroy();
    return new Promise((resolve) => this.server.close(() => resolve()));
  }
}

// One chat line with the tags the reader reads.
export function privmsg(channel, { id, name, color = "", emotes = "", text }) {
  const tags = `@badge-info=;badges=;color=${color};display-name=${name};emotes=${emotes};id=${id};mod=0;subscriber=0;tmi-sent-ts=1712345678000`;
  return `${tags} :${name.toLowerCase()}!${name.toLowerCase()}@x.tmi.twitch.tv PRIVMSG #${channel} :${text}`;
}
