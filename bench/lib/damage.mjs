// How much of the window each drawn frame repaints. Painting on the CPU,
// WebKit's web process paints every update into a new shared bitmap the size
// of the bounding box of everything damaged in that frame, and the UI process
// copies it into its backing store and redraws that box of the window. The
// bitmap is sized with one ftruncate of a fresh shared-memory file, so tracing
// those calls (strace) gives the painted area of every update. Used in
// windows of their own: the tracing slows the traced process.
import { spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import { median } from "./paired.mjs";
import { treePids } from "./proc_tree.mjs";

const BYTES_PER_PIXEL = 4;
// The main window's inner size.
export const WINDOW_PIXELS = 1080 * 1920;

// The web process below the app's UI process.
export function webProcessBelow(appPid) {
  const pid = treePids(appPid).find((p) => {
    try {
      return readFileSync(`/proc/${p}/comm`, "utf8").startsWith(
        "WebKitWebProces",
      );
    } catch {
      return false;
    }
  });
  if (!pid) throw new Error(`no web process below ${appPid}`);
  return pid;
}

// The sizes in pixels of the bitmaps `pid` makes over `seconds`, in order.
export function tracedBitmapPixels(pid, seconds) {
  return new Promise((resolve, reject) => {
    const args = ["-q", "-f", "-e", "trace=ftruncate", "-p", String(pid)];
    const child = spawn(
      "timeout",
      ["-s", "INT", String(seconds), "strace", ...args],
      {
        stdio: ["ignore", "ignore", "pipe"],
      },
    );
    let out = "";
    child.stderr.on("data", (chunk) => (out += chunk));
    child.on("error", reject);
    child.on("close", () =>
      resolve(
        [...out.matchAll(/ftruncate\(\d+, (\d+)\)/g)].map(
          (m) => Number(m[1]) / BYTES_PER_PIXEL,
        ),
      ),
    );
  });
}

// Updates per second and the painted area of a typical and of a large one.
export async function paintedArea(pid, seconds, windowPixels) {
  const sizes = await tracedBitmapPixels(pid, seconds);
  const sorted = [...sizes].sort((a, b) => a - b);
  const total = sizes.reduce((sum, size) => sum + size, 0);
  return {
    updatesPerSecond: sizes.length / seconds,
    medianPixels: sizes.length ? median(sizes) : 0,
    p90Pixels: sorted.length ? sorted[Math.floor(sorted.length * 0.9)] : 0,
    pixelsPerSecond: total / seconds,
    windowShare: total / seconds / windowPixels,
  };
}

// "12.0 updates/s, median 1.2 kpx, 90 % under 40.0 kpx, 0.3 windows/s"
export function formatArea(area) {
  const kpx = (pixels) => `${(pixels / 1000).toFixed(1)} kpx`;
  return (
    `${area.updatesPerSecond.toFixed(1)} updates/s, median ${kpx(area.medianPixels)}, ` +
    `90 % under ${kpx(area.p90Pixels)}, ${area.windowShare.toFixed(2)} windows/s`
  );
}
