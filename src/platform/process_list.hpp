#pragma once

#include <memory>
#include <span>
#include <string_view>

namespace platform {

// The processes running on this machine, looked up by image name.
class ProcessList {
 public:
  virtual ~ProcessList() = default;

  // Whether a process of this image name runs. A list that cannot be read
  // counts as holding no such process.
  virtual bool contains(std::string_view image_name) const = 0;
};

// OBS Studio's image names as the Windows task list shows them, in the order
// they are tried.
inline constexpr std::string_view WINDOWS_OBS_IMAGE_NAMES[] = {"obs64.exe", "obs.exe"};
// OBS Studio's executable name on Linux.
inline constexpr std::string_view LINUX_OBS_IMAGE_NAMES[] = {"obs"};

#ifdef _WIN32
inline constexpr std::span<const std::string_view> OBS_IMAGE_NAMES = WINDOWS_OBS_IMAGE_NAMES;
#else
inline constexpr std::span<const std::string_view> OBS_IMAGE_NAMES = LINUX_OBS_IMAGE_NAMES;
#endif

// This system's process list (Linux: /proc; Windows: the task list).
std::unique_ptr<ProcessList> system_process_list();

}  // namespace platform
