// The app started in a mount namespace of its own whose hosts file points
// the chat services' names at this machine (the end-to-end run has a private
// network for that; the benchmark runs outside it), so the Twitch reader
// reaches the local IRC server and nothing leaves the machine.
import { chmodSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const LOCAL_NAMES = ["irc.chat.twitch.tv", "static-cdn.jtvnw.net", "www.youtube.com", "yt3.ggpht.com"];

// `env`: variables the app starts with, for benchmarks that compare settings.
export function appWithLocalHosts(app, env = {}) {
  const dir = mkdtempSync(join(tmpdir(), "tandrel-chat-view-"));
  const hosts = join(dir, "hosts");
  writeFileSync(hosts, `${readFileSync("/etc/hosts", "utf8")}\n127.0.0.1 ${LOCAL_NAMES.join(" ")}\n`);
  const wrapper = join(dir, "tandrel-local-hosts");
  writeFileSync(
    wrapper,
    "#!/bin/sh\n" +
      Object.entries(env)
        .map(([name, value]) => `export ${name}='${value}'\n`)
        .join("") +
      `exec unshare --mount sh -c 'mount --bind "$0" /etc/hosts && exec "$@"' "${hosts}" "${app}" "$@"\n`,
  );
  chmodSync(wrapper, 0o755);
  return {
    binary: wrapper,
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}
