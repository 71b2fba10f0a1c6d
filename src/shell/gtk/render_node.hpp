#pragma once

// Whether the machine has a GPU that GL renders on.
#include <filesystem>
#include <string>
#include <system_error>

namespace shell::gtk {

// A DRM render node (renderD128, ...) in the folder means a GPU driver; without
// one, Mesa's GL is its software rasteriser. The folder holds a few device
// files; the count read is bounded all the same.
inline bool has_render_node(const std::filesystem::path& dri = "/dev/dri") {
  constexpr int kMaxEntries = 256;
  std::error_code error;
  std::filesystem::directory_iterator entry(dri, error);
  for (int seen = 0; !error && entry != std::filesystem::directory_iterator() && seen < kMaxEntries; ++seen) {
    if (entry->path().filename().string().starts_with("renderD")) return true;
    entry.increment(error);
  }
  return false;
}

}  // namespace shell::gtk
