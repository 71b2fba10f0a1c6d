// What the X display shows, for the tests about what reached the window:
// WebDriver's screenshots draw the page afresh, the display keeps what the
// web view last sent to it.
import { execFileSync } from "node:child_process";

// One byte of luminance per pixel of `rect` (display coordinates), row by row.
export function screenGray({ x, y, width, height }) {
  return execFileSync(
    "ffmpeg",
    [
      "-loglevel",
      "error",
      "-f",
      "x11grab",
      "-draw_mouse",
      "0",
      "-video_size",
      `${width}x${height}`,
      "-i",
      `${process.env.DISPLAY}+${x},${y}`,
      "-frames:v",
      "1",
      "-f",
      "rawvideo",
      "-pix_fmt",
      "gray",
      "-",
    ],
    { maxBuffer: 64 << 20 },
  );
}
