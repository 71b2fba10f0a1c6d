// Checks of what an element looks like in the web view: the pixels it was
// painted with, the contrast of its computed colours, and text that must fit.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { luminanceOf } from "./png.mjs";

// The element's own screenshot, kept in E2E_ARTIFACTS under `name`: the median
// luminance of its pixels (0 to 255) and the share of them that are light.
export async function paintedLuminance(session, css, name) {
  const found = await session.command("POST", "/element", { using: "css selector", value: css });
  const png = Buffer.from(await session.command("GET", `/element/${Object.values(found)[0]}/screenshot`), "base64");
  mkdirSync(process.env.E2E_ARTIFACTS, { recursive: true });
  writeFileSync(join(process.env.E2E_ARTIFACTS, name), png);
  const { lum } = luminanceOf(png);
  const sorted = [...lum].sort((a, b) => a - b);
  return { median: sorted[sorted.length >> 1], lightShare: lum.filter((v) => v > 180).length / lum.length };
}

// The WCAG contrast ratio of the element's computed text and background
// colours, each read back through a canvas so that any CSS colour form counts.
export function computedContrast(session, css) {
  return session.execute(
    `const style = getComputedStyle(document.querySelector(arguments[0]));
     const context = document.createElement("canvas").getContext("2d", { willReadFrequently: true });
     const luminance = (colour) => {
       context.clearRect(0, 0, 1, 1);
       context.fillStyle = colour;
       context.fillRect(0, 0, 1, 1);
       const [r, g, b] = context.getImageData(0, 0, 1, 1).data;
       const linear = (c) => (c /= 255) <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
       return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
     };
     const [light, dark] = [luminance(style.color), luminance(style.backgroundColor)].sort((a, b) => b - a);
     return (light + 0.05) / (dark + 0.05);`,
    [css],
  );
}

// The width of an input's placeholder in the input's font against the width
// its content box offers, in CSS pixels.
export function placeholderRoom(session, css) {
  return session.execute(
    `const input = document.querySelector(arguments[0]);
     const style = getComputedStyle(input, "::placeholder");
     const own = getComputedStyle(input);
     const context = document.createElement("canvas").getContext("2d");
     context.font = style.font || own.font;
     const room = input.clientWidth - parseFloat(own.paddingLeft) - parseFloat(own.paddingRight);
     return { text: input.placeholder, width: Math.ceil(context.measureText(input.placeholder).width), room: Math.floor(room) };`,
    [css],
  );
}
