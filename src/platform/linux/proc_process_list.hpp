#pragma once

#include <filesystem>

#include "platform/process_list.hpp"

namespace platform {

// Linux: a process matches when its executable name (the kernel's "comm",
// at most 15 bytes) is exactly the image name.
class ProcProcessList final : public ProcessList {
 public:
  explicit ProcProcessList(std::filesystem::path proc_root = "/proc") : proc_root_(std::move(proc_root)) {}

  // Reads the process folders on the calling thread; ones that vanish
  // meanwhile are skipped.
  bool contains(std::string_view image_name) const override;

 private:
  std::filesystem::path proc_root_;
};

}  // namespace platform
