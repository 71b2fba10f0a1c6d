// What the preview canvas shows, as plain data, and where a picture goes on it.

import { SCREENSHOT_SIZE, type ObsLinkState } from "../obs/obsLink";

// The space the preview is drawn in. Its pixels are held at the screenshot's
// size: scaling each picture up to 1920 x 1080 and the page scaling it down
// again cost the web view a share of a core and showed nothing more.
export const PREVIEW_CANVAS_SIZE = { width: 1920, height: 1080 };
export const PREVIEW_PIXELS = SCREENSHOT_SIZE;
export const PREVIEW_PIXEL_SCALE = PREVIEW_PIXELS.width / PREVIEW_CANVAS_SIZE.width;
export const STANDBY_TEXT = "OBS SIGNAL STANDBY...";
export const WAITING_TEXT = "OBS CONNECTED - WAITING FOR PREVIEW...";

// A text on the window colour, or OBS's picture from its data URL.
export type PreviewFrame = { text: string; picture?: undefined } | { text?: undefined; picture: string };

export function previewFrame(isConnected: boolean, image: string | null): PreviewFrame {
  if (!isConnected) return { text: STANDBY_TEXT };
  return image ? { picture: image } : { text: WAITING_TEXT };
}

export interface PreviewDraw {
  text(text: string): void;
  picture(dataUrl: string): void;
}

// Follows the link's state and draws a frame only when it differs from the
// one drawn last: the store tells of every change, most of which (figures,
// scenes, meters' inputs) leave the preview as it is.
export function previewPainter(draw: PreviewDraw): {
  show(state: Pick<ObsLinkState, "isConnected" | "previewImage">): void;
} {
  let shown: PreviewFrame | undefined;
  return {
    show({ isConnected, previewImage }) {
      const frame = previewFrame(isConnected, previewImage);
      if (shown && shown.text === frame.text && shown.picture === frame.picture) return;
      shown = frame;
      if (frame.text !== undefined) draw.text(frame.text);
      else draw.picture(frame.picture);
    },
  };
}

// The picture scaled to fit the canvas, centred.
export function fitPicture(width: number, height: number): { x: number; y: number; width: number; height: number } {
  const canvas = PREVIEW_CANVAS_SIZE;
  const scale = Math.min(canvas.width / width, canvas.height / height);
  const w = width * scale;
  const h = height * scale;
  return { x: (canvas.width - w) / 2, y: (canvas.height - h) / 2, width: w, height: h };
}
