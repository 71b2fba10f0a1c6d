// Overlay templates written by the tests: a small page that connects to the
// chat relay and appends each message, and the bad inputs.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

// Shows the address it was given in <meta name=chat-url> and appends every
// relay message as one row; `window.__relayOpen` tells that it is connected.
export const RELAY_TEMPLATE = `<!doctype html>
<html><head><meta charset="utf-8"><meta name="chat-url" content="{{CHAT_URL}}">
<style>#chat-wrapper { width: 360px; }</style></head>
<body><div id="chat-wrapper"></div>
<script>
  const ws = new WebSocket("ws://127.0.0.1:4456/");
  ws.onopen = () => (window.__relayOpen = true);
  ws.onmessage = (event) => {
    const message = JSON.parse(event.data);
    const row = document.createElement("div");
    row.className = "row";
    row.dataset.id = message.id;
    row.dataset.author = message.author_name;
    row.innerHTML = message.message;
    document.getElementById("chat-wrapper").append(row);
  };
</script></body></html>
`;

export function writeTemplates(folder) {
  mkdirSync(folder, { recursive: true });
  const file = (name, content) => {
    const path = join(folder, name);
    writeFileSync(path, content);
    return path;
  };
  const unclosed = "<style>#chat-wrapper { color: white; width: 250px;\n";
  return {
    relay: file("relay.html", RELAY_TEMPLATE),
    unclosed: file("unclosed.html", unclosed),
    // Many unclosed rules, far past what the page generator takes (4 MiB).
    huge: file("huge.html", "#chat-wrapper { ".repeat(400_000) + "\n"),
    // Not UTF-8 (Shift JIS bytes and a NUL).
    binary: file(
      "binary.html",
      Buffer.from([0x3c, 0x70, 0x3e, 0x83, 0x65, 0x83, 0x58, 0x00, 0xff, 0xfe]),
    ),
    missing: join(folder, "missing.html"),
    // A folder where a file is meant.
    folder,
  };
}
