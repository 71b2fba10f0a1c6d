/*
 * Checks an icon's sides and byte count, reporting the first mismatch.
 */
#include "shell/config/window_icon.hpp"

namespace shell {

std::expected<void, std::string> validate_window_icon(const WindowIcon& icon) {
  if (icon.width == 0 || icon.height == 0) return std::unexpected("invalid icon: a side is zero");
  if (icon.pixels.size() % 4 != 0) return std::unexpected("invalid icon: byte count is not a multiple of 4");
  // Widened before multiplying: in 32 bits, 65536 x 65536 would wrap to 0.
  if (icon.pixels.size() != static_cast<size_t>(icon.width) * icon.height * 4) {
    return std::unexpected("invalid icon: byte count does not match width x height x 4");
  }
  return {};
}

}  // namespace shell
