// Reads the 8-bit, non-interlaced RGB and RGBA PNG files that WebDriver's
// screenshots are, into their pixels' luminance, for the tests that check
// what the web view painted.
import { inflateSync } from "node:zlib";

const CHANNELS = { 2: 3, 6: 4 };

// Undoes one row's filter in place, given the row above (zeros for the first).
function unfilter(type, row, above, bpp) {
  for (let i = 0; i < row.length; i++) {
    const left = i >= bpp ? row[i - bpp] : 0;
    const up = above[i];
    const upLeft = i >= bpp ? above[i - bpp] : 0;
    let add = 0;
    if (type === 1) add = left;
    else if (type === 2) add = up;
    else if (type === 3) add = (left + up) >> 1;
    else if (type === 4) {
      const p = left + up - upLeft;
      const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
      add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
    }
    row[i] = (row[i] + add) & 0xff;
  }
}

// The picture's width, height and each pixel's luminance (0 to 255), row by row.
export function luminanceOf(png) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let bpp = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString("latin1", offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      bpp = CHANNELS[body[9]];
      if (body[8] !== 8 || !bpp || body[12] !== 0) throw new Error("only 8-bit RGB or RGBA PNG without interlace");
    } else if (type === "IDAT") data.push(body);
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * bpp;
  const lum = new Uint8Array(width * height);
  let above = new Uint8Array(stride);
  for (let y = 0; y < height; y++) {
    const start = y * (stride + 1);
    const row = raw.subarray(start + 1, start + 1 + stride);
    unfilter(raw[start], row, above, bpp);
    for (let x = 0; x < width; x++) {
      const p = x * bpp;
      lum[y * width + x] = Math.round(0.2126 * row[p] + 0.7152 * row[p + 1] + 0.0722 * row[p + 2]);
    }
    above = row;
  }
  return { width, height, lum };
}
