// A private PulseAudio server for OBS: no default script, its own socket, and
// two sines, each playing into a null sink whose monitor OBS captures (the
// microphone's and a second, desk source's); a third null sink takes the app's
// music when a test records it.
import { existsSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { startProcess, stopProcess } from "./process.mjs";
import { waitFor } from "../wait.mjs";

export const MIC_SINK = "tandrel_mic";
export const MIC_DEVICE = `${MIC_SINK}.monitor`;
// Where the app plays when a test gives it this server; its monitor is recorded.
export const APP_SINK = "tandrel_app";
export const APP_MONITOR = `${APP_SINK}.monitor`;
export const DESK_SINK = "tandrel_desk";
export const DESK_DEVICE = `${DESK_SINK}.monitor`;

export async function startPulse(root) {
  const runtime = join(root, "pulse");
  mkdirSync(runtime, { recursive: true, mode: 0o700 });
  const socket = join(runtime, "native");
  const env = { ...process.env, HOME: root, XDG_RUNTIME_DIR: runtime, PULSE_RUNTIME_PATH: runtime };
  const proc = startProcess(
    "pulseaudio",
    [
      "-n",
      "--daemonize=no",
      "--exit-idle-time=-1",
      "--use-pid-file=no",
      "--disable-shm=yes",
      "-L",
      `module-native-protocol-unix socket=${socket} auth-anonymous=1`,
      "-L",
      `module-null-sink sink_name=${MIC_SINK}`,
      "-L",
      `module-sine sink=${MIC_SINK} frequency=440`,
      "-L",
      `module-null-sink sink_name=${APP_SINK}`,
      "-L",
      `module-null-sink sink_name=${DESK_SINK}`,
      "-L",
      `module-sine sink=${DESK_SINK} frequency=660`,
    ],
    { env, cwd: root, log: join(root, "pulseaudio.log") },
  );
  await waitFor(() => existsSync(socket), `pulseaudio's ${socket}`).catch(() => {});
  if (!existsSync(socket)) {
    await stopProcess(proc);
    throw new Error(`pulseaudio did not open ${socket}; see ${join(root, "pulseaudio.log")}`);
  }
  return { server: `unix:${socket}`, stop: () => stopProcess(proc) };
}
