// A local RTMP server for the end-to-end tests: nginx with its RTMP module in
// a private folder, one application "live2", and its statistics page, which
// tells the stream keys being published. Stopped by process id.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { freePort, startProcess, stopProcess, waitForPort } from "../obs/process.mjs";

const RTMP_MODULE = "/usr/lib/nginx/modules/ngx_rtmp_module.so";

function config(dir, rtmpPort, statPort) {
  const temp = ["client_body", "proxy", "fastcgi", "uwsgi", "scgi"].map((kind) => `${kind}_temp_path ${dir}/${kind};`);
  return `load_module ${RTMP_MODULE};
daemon off;
master_process off;
pid ${dir}/nginx.pid;
error_log ${dir}/error.log;
events {}
rtmp { server { listen 127.0.0.1:${rtmpPort}; application live2 { live on; } } }
http {
  access_log off;
  ${temp.join("\n  ")}
  server { listen 127.0.0.1:${statPort}; location /stat { rtmp_stat all; } }
}
`;
}

// startRtmpServer() -> {url, publishing(), stop()}; `url` has no application.
export async function startRtmpServer() {
  const dir = mkdtempSync(join(tmpdir(), "tandrel-rtmp-"));
  mkdirSync(join(dir, "logs"));
  const [rtmpPort, statPort] = [await freePort(), await freePort()];
  writeFileSync(join(dir, "nginx.conf"), config(dir, rtmpPort, statPort));
  const proc = startProcess("nginx", ["-p", dir, "-c", join(dir, "nginx.conf"), "-e", join(dir, "error.log")], {
    env: process.env,
    cwd: dir,
    log: join(dir, "nginx.out"),
  });
  await waitForPort(rtmpPort, proc, 10_000, "nginx");
  await waitForPort(statPort, proc, 10_000, "nginx");
  return {
    url: `rtmp://127.0.0.1:${rtmpPort}`,
    // The stream keys that a publisher is sending now.
    async publishing() {
      const xml = await (await fetch(`http://127.0.0.1:${statPort}/stat`)).text();
      return [...xml.matchAll(/<stream>\s*<name>([^<]*)<\/name>[\s\S]*?<\/stream>/g)]
        .filter(([stream]) => stream.includes("<publishing/>"))
        .map(([, name]) => name);
    },
    async stop() {
      await stopProcess(proc, { ask: (child) => child.kill("SIGQUIT") });
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
