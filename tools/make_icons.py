#!/usr/bin/env python3
"""Draws the application icon (a rounded square with transparent corners and a
play mark) and writes the five icon files into icons/. Run by hand when the
picture changes; the build only reads the results."""
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "icons"
TOP = (16, 185, 129)      # emerald
BOTTOM = (79, 70, 229)    # indigo
MARK = (255, 255, 255)


def inside_rounded(x, y, size, radius):
    cx = min(max(x, radius), size - radius)
    cy = min(max(y, radius), size - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def inside_play(x, y, size):
    # A right-pointing triangle in the middle of the square.
    left, right = size * 0.38, size * 0.70
    top, bottom = size * 0.30, size * 0.70
    if x < left or x > right:
        return False
    half = (bottom - top) / 2 * (1 - (x - left) / (right - left))
    mid = (top + bottom) / 2
    return mid - half <= y <= mid + half


def render(size, samples=4):
    radius = size * 0.22
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            cover = mark = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = px + (sx + 0.5) / samples
                    y = py + (sy + 0.5) / samples
                    if inside_rounded(x, y, size, radius):
                        cover += 1
                        if inside_play(x, y, size):
                            mark += 1
            n = samples * samples
            t = py / max(size - 1, 1)
            base = [round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM)]
            if cover:
                m = mark / cover
                colour = [round(c + (w - c) * m) for c, w in zip(base, MARK)]
            else:
                colour = [0, 0, 0]
            row += bytes(colour) + bytes([round(255 * cover / n)])
        rows.append(bytes(row))
    return rows


def png(size):
    rows = render(size)
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(sizes):
    images = [png(s) for s in sizes]
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    table = b""
    for s, data in zip(sizes, images):
        dim = 0 if s >= 256 else s
        table += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return head + table + b"".join(images)


def icns():
    parts = [(b"icp5", png(32)), (b"ic07", png(128)), (b"ic08", png(256))]
    body = b"".join(tag + struct.pack(">I", 8 + len(d)) + d for tag, d in parts)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


if __name__ == "__main__":
    OUT.mkdir(exist_ok=True)
    (OUT / "32x32.png").write_bytes(png(32))
    (OUT / "128x128.png").write_bytes(png(128))
    (OUT / "128x128@2x.png").write_bytes(png(256))
    (OUT / "icon.ico").write_bytes(ico([32, 16, 24, 48, 64, 256]))
    (OUT / "icon.icns").write_bytes(icns())
