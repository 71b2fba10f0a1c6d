import { useEffect, useRef, useState } from "react";
import { useObsStore } from "../obs/OBSProvider";
import { fitPicture, PREVIEW_CANVAS_SIZE, PREVIEW_PIXEL_SCALE, PREVIEW_PIXELS, previewPainter } from "./preview";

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
// is painted only when what it shows changes: nothing runs at rest. It
// follows the link's store itself and is rendered once: a new screenshot
// twice a second is drawn straight onto the canvas, with no render around it.
export default function PreviewCanvas() {
  const canvas = useRef<HTMLCanvasElement>(null);
  const store = useObsStore();
  const [, fail] = useState<never>();

  useEffect(() => {
    const context = canvas.current?.getContext("2d");
    if (!context) return;
    context.setTransform(PREVIEW_PIXEL_SCALE, 0, 0, PREVIEW_PIXEL_SCALE, 0, 0);
    // Decoded once per new screenshot; while it loads the canvas keeps its last frame.
    let loading: HTMLImageElement | null = null;
    const stopLoading = () => {
      if (loading) loading.onload = null;
      loading = null;
    };
    const painter = previewPainter({
      text: (text) => {
        stopLoading();
        drawText(context, text);
      },
      picture: (picture) => {
        stopLoading();
        const element = new Image();
        element.onload = () => {
          if (loading === element && element.naturalWidth > 0) drawPicture(context, element);
        };
        loading = element;
        element.src = picture;
      },
    });
    // A drawing that fails goes to the part's error boundary as a render of
    // its own would, not to whoever changed the store.
    const follow = () => {
      try {
        painter.show(store.get());
      } catch (error) {
        fail(() => {
          throw error;
        });
      }
    };
    follow();
    const unsubscribe = store.subscribe(follow);
    return () => {
      unsubscribe();
      stopLoading();
    };
  }, [store, fail]);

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
