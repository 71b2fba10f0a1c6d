import { useEffect, useRef } from "react";

export const PREVIEW_CANVAS_SIZE = { width: 1920, height: 1080 };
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

// OBS's program picture, redrawn every animation frame; the image is decoded
// only when its data changes.
export default function PreviewCanvas({ isConnected, image }: { isConnected: boolean; image: string | null }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const picture = useRef<{ src: string; element: HTMLImageElement } | null>(null);
  const latest = useRef(image);
  latest.current = image;

  useEffect(() => {
    const context = canvas.current?.getContext("2d");
    if (!context) return;
    let frame = 0;
    const draw = () => {
      const src = latest.current;
      if (!isConnected) {
        drawText(context, "OBS SIGNAL STANDBY...");
      } else if (!src) {
        drawText(context, "OBS CONNECTED - WAITING FOR PREVIEW...");
      } else {
        if (picture.current?.src !== src) {
          const element = new Image();
          element.src = src;
          picture.current = { src, element };
        }
        const element = picture.current.element;
        if (element.complete && element.naturalWidth > 0) {
          const { width, height } = PREVIEW_CANVAS_SIZE;
          const scale = Math.min(width / element.naturalWidth, height / element.naturalHeight);
          const w = element.naturalWidth * scale;
          const h = element.naturalHeight * scale;
          context.fillStyle = BACKGROUND;
          context.fillRect(0, 0, width, height);
          context.drawImage(element, (width - w) / 2, (height - h) / 2, w, h);
        }
      }
      frame = requestAnimationFrame(draw);
    };
    frame = requestAnimationFrame(draw);
    return () => cancelAnimationFrame(frame);
  }, [isConnected]);

  return (
    <div className="aspect-video w-full overflow-hidden rounded-lg border border-edge bg-app">
      <canvas
        id="obs-preview"
        ref={canvas}
        width={PREVIEW_CANVAS_SIZE.width}
        height={PREVIEW_CANVAS_SIZE.height}
        className="h-full w-full"
      />
    </div>
  );
}
