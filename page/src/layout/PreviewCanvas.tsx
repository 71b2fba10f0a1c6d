import { useEffect, useRef } from "react";
import { useObsState } from "../obs/OBSProvider";
import { fitPicture, PREVIEW_CANVAS_SIZE, PREVIEW_PIXEL_SCALE, PREVIEW_PIXELS, previewFrame } from "./preview";

const BACKGROUND = "#1d2128";

function drawText(context: CanvasRenderingContext2D, text: string) {
  const { width, height } = PREVIEW_CANVAS_SIZE;
  context.fillStyle = BACKGROUND;
  context.fillRect(0, 0, width, height);
  context.font = "bold 48px sans-serif";
  context.fillStyle = "#3b4150";
  context.textAlign = "center";
  context.textBaseline = "middle";
  context.fillText(text, width / 2, height / 2);
}

function drawPicture(context: CanvasRenderingContext2D, picture: HTMLImageElement) {
  const { x, y, width, height } = fitPicture(picture.naturalWidth, picture.naturalHeight);
  context.fillStyle = BACKGROUND;
  context.fillRect(0, 0, PREVIEW_CANVAS_SIZE.width, PREVIEW_CANVAS_SIZE.height);
  context.drawImage(picture, x, y, width, height);
}

// OBS's program picture. The canvas keeps its pixels between changes, so it
// is painted only when what it shows changes: nothing runs at rest. It reads
// the picture from the link's store itself, so a new one re-renders it alone.
export default function PreviewCanvas() {
  const canvas = useRef<HTMLCanvasElement>(null);
  const isConnected = useObsState("isConnected");
  const image = useObsState("previewImage");
  const { text, picture } = previewFrame(isConnected, image);

  useEffect(() => {
    const context = canvas.current?.getContext("2d");
    if (!context) return;
    context.setTransform(PREVIEW_PIXEL_SCALE, 0, 0, PREVIEW_PIXEL_SCALE, 0, 0);
    if (text !== undefined) {
      drawText(context, text);
      return;
    }
    // Decoded once per new screenshot; while it loads the canvas keeps its last frame.
    const element = new Image();
    let current = true;
    element.onload = () => {
      if (current && element.naturalWidth > 0) drawPicture(context, element);
    };
    element.src = picture;
    return () => {
      current = false;
      element.onload = null;
    };
  }, [text, picture]);

  return (
    <div className="aspect-video w-full overflow-hidden rounded-lg border border-edge bg-app">
      <canvas
        id="obs-preview"
        ref={canvas}
        width={PREVIEW_PIXELS.width}
        height={PREVIEW_PIXELS.height}
        className="h-full w-full"
      />
    </div>
  );
}
