#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace shell {

// Straight (not premultiplied) RGBA pixels, rows top to bottom. The pixels are
// a view of constant program data.
struct WindowIcon {
  std::span<const std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Checks what a platform icon needs: sides above zero, whole pixels, and
// exactly width x height pixels.
std::expected<void, std::string> validate_window_icon(const WindowIcon& icon);

// The 32 x 32 icon compiled in from icons/32x32.png.
WindowIcon builtin_window_icon();

}  // namespace shell
