// A real OBS Studio for the end-to-end tests: its own HOME, profile, scene
// collection, PulseAudio server and WebSocket port, on the harness's display.
// Every process is stopped by its id.
import { execFileSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { COLLECTION, PROFILE, SCENES, globalIni, profileIni, sceneCollection, streamService } from "./config.mjs";
import { closeWindows, freePort, killProcess, startProcess, stopProcess, waitForPort } from "./process.mjs";
import { DESK_DEVICE, MIC_DEVICE, startPulse } from "./pulse.mjs";
import { connectObs } from "./client.mjs";

export { SCENES, MIC_INPUT, DESK_INPUT, MEDIA_INPUT } from "./config.mjs";
export { connectObs } from "./client.mjs";

// A bound for a start that fails: on a machine loaded several times over its
// cores OBS takes tens of seconds to load its scenes.
const START_TIMEOUT_MS = 120_000;

// The test-only browser source (tests/e2e/obs_plugin), in the private
// plugin folder where OBS looks for a user's modules.
function installBrowserStandIn(config) {
  const built = process.env.OBS_BROWSER_STAND_IN;
  if (!built) throw new Error("the browser stand-in needs the harness's OBS_BROWSER_STAND_IN (install libobs-dev, build)");
  const name = "tandrel_browser_stand_in";
  const bin = join(config, "plugins", name, "bin", "64bit");
  mkdirSync(bin, { recursive: true });
  mkdirSync(join(config, "plugins", name, "data"), { recursive: true });
  copyFileSync(built, join(bin, `${name}.so`));
}

function writeSetup(home, { port, password, startScene, recordDir, stream, browserStandIn }) {
  const config = join(home, ".config", "obs-studio");
  const profileDir = join(config, "basic", "profiles", PROFILE);
  const scenesDir = join(config, "basic", "scenes");
  mkdirSync(profileDir, { recursive: true });
  mkdirSync(scenesDir, { recursive: true });
  mkdirSync(recordDir, { recursive: true });
  writeFileSync(join(config, "global.ini"), globalIni({ port, password }));
  writeFileSync(join(profileDir, "basic.ini"), profileIni({ recordDir }));
  if (stream) writeFileSync(join(profileDir, "service.json"), JSON.stringify(streamService(stream)));
  if (browserStandIn) installBrowserStandIn(config);
  const mediaFile = join(home, "jingle.wav");
  // Two seconds of a 330 Hz sine at half scale, looped by OBS.
  execFileSync("sox", ["-n", "-r", "48000", "-c", "2", mediaFile, "synth", "2", "sine", "330", "vol", "0.5"]);
  const collection = sceneCollection({ startScene, micDevice: MIC_DEVICE, deskDevice: DESK_DEVICE, mediaFile });
  writeFileSync(join(scenesDir, `${COLLECTION}.json`), JSON.stringify(collection));
}

// The newest OBS log, for error messages.
function logTail(home) {
  try {
    const logs = join(home, ".config", "obs-studio", "logs");
    const newest = readdirSync(logs).sort().at(-1);
    return readFileSync(join(logs, newest), "utf8").split("\n").slice(-30).join("\n");
  } catch {
    return "(no OBS log)";
  }
}

// Waits until OBS has loaded the collection: a client gets all six scenes.
async function waitUntilLoaded(port, password, deadline) {
  let last;
  while (Date.now() < deadline) {
    let obs;
    try {
      obs = await connectObs(port, password);
      const { scenes } = await obs.call("GetSceneList");
      if (SCENES.every((name) => scenes.some((s) => s.sceneName === name))) return;
      last = new Error(`scenes so far: ${scenes.map((s) => s.sceneName)}`);
    } catch (error) {
      last = error;
    } finally {
      await obs?.disconnect().catch(() => {});
    }
    await new Promise((r) => setTimeout(r, 200));
  }
  throw new Error(`OBS did not load its scenes: ${last?.message ?? last}`);
}

// startObs({password, startScene, stream: {server, key}, browserStandIn}) ->
// {port, password, url, home, recordDir, pulseServer, stop(), kill(), restart()}.
export async function startObs({
  password = randomBytes(9).toString("base64url"),
  startScene = "STANDBY",
  stream,
  browserStandIn = false,
} = {}) {
  if (!process.env.DISPLAY) throw new Error("startObs needs the harness's X display (DISPLAY)");
  const root = mkdtempSync(join(tmpdir(), "tandrel-obs-"));
  const home = join(root, "home");
  const recordDir = join(root, "recordings");
  const port = await freePort();
  writeSetup(home, { port, password, startScene, recordDir, stream, browserStandIn });
  const pulse = await startPulse(root);
  const env = {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: join(home, ".config"),
    PULSE_SERVER: pulse.server,
    LIBGL_ALWAYS_SOFTWARE: "1",
    QT_QPA_PLATFORM: "xcb",
    // OBS asks the internet for service updates; send that to a closed local port.
    http_proxy: "http://127.0.0.1:9",
    https_proxy: "http://127.0.0.1:9",
    all_proxy: "http://127.0.0.1:9",
    no_proxy: "127.0.0.1,localhost",
  };
  const args = ["--multi", "--collection", COLLECTION, "--profile", PROFILE, "--scene", startScene];
  args.push("--websocket_port", String(port), "--websocket_password", password);
  args.push("--disable-missing-files-check");

  let proc;
  const launch = async () => {
    proc = startProcess("obs", args, { env, cwd: home, log: join(root, "obs.out") });
    const deadline = Date.now() + START_TIMEOUT_MS;
    try {
      await waitForPort(port, proc, START_TIMEOUT_MS, "OBS");
      await waitUntilLoaded(port, password, deadline);
    } catch (error) {
      await killProcess(proc);
      throw new Error(`${error.message}\n${logTail(home)}`);
    }
  };
  try {
    await launch();
  } catch (error) {
    await pulse.stop();
    rmSync(root, { recursive: true, force: true });
    throw error;
  }

  return {
    port,
    password,
    url: `ws://127.0.0.1:${port}`,
    home,
    recordDir,
    // The PulseAudio server OBS uses (also the app's, for recorded-audio tests).
    pulseServer: pulse.server,
    // A clean stop (clients see close 1001), and the end of the harness.
    // OBS is closed through its main window: on SIGINT it crashes on its
    // way out about one time in five, and clients then see 1006.
    async stop() {
      await stopProcess(proc, { ask: closeWindows });
      await pulse.stop();
      rmSync(root, { recursive: true, force: true });
    },
    // A crash: OBS is gone without a goodbye (clients see 1006).
    kill: () => killProcess(proc),
    // Starts OBS again on the same port with the same password.
    async restart() {
      await stopProcess(proc, { ask: closeWindows });
      await launch();
    },
  };
}
