import { describe, expect, it } from "vitest";
import { fitPicture, previewFrame, previewPainter } from "./preview";

const JPEG = "data:image/jpeg;base64,/9j/AAAA";

describe("preview canvas", () => {
  it.each([
    [false, null, { text: "OBS SIGNAL STANDBY..." }],
    [false, JPEG, { text: "OBS SIGNAL STANDBY..." }],
    [true, null, { text: "OBS CONNECTED - WAITING FOR PREVIEW..." }],
    [true, JPEG, { picture: JPEG }],
  ])("connected %s with preview %j shows %j", (isConnected, image, frame) => {
    expect(previewFrame(isConnected, image)).toEqual(frame);
  });

  it.each([
    [640, 360, { x: 0, y: 0, width: 1920, height: 1080 }],
    [1080, 1920, { x: 656.25, y: 0, width: 607.5, height: 1080 }],
    [3840, 1080, { x: 0, y: 270, width: 1920, height: 540 }],
  ])("a %d x %d picture is scaled to fit and centred", (width, height, rect) => {
    expect(fitPicture(width, height)).toEqual(rect);
  });
});

describe("preview painter", () => {
  function painter() {
    const drawn: string[] = [];
    const paint = previewPainter({ text: (text) => drawn.push(`text ${text}`), picture: (url) => drawn.push(url) });
    return { drawn, show: paint.show };
  }

  it("draws the first frame, then only frames that differ", () => {
    const { drawn, show } = painter();
    show({ isConnected: false, previewImage: null });
    show({ isConnected: false, previewImage: null });
    show({ isConnected: true, previewImage: null });
    show({ isConnected: true, previewImage: JPEG });
    show({ isConnected: true, previewImage: `${JPEG}` });
    show({ isConnected: true, previewImage: JPEG + "BB" });
    show({ isConnected: false, previewImage: JPEG + "BB" });
    expect(drawn).toEqual([
      "text OBS SIGNAL STANDBY...",
      "text OBS CONNECTED - WAITING FOR PREVIEW...",
      JPEG,
      JPEG + "BB",
      "text OBS SIGNAL STANDBY...",
    ]);
  });

  it("draws a picture again after a text came between", () => {
    const { drawn, show } = painter();
    show({ isConnected: true, previewImage: JPEG });
    show({ isConnected: false, previewImage: null });
    show({ isConnected: true, previewImage: JPEG });
    expect(drawn).toEqual([JPEG, "text OBS SIGNAL STANDBY...", JPEG]);
  });
});
