#pragma once

#include "platform/process_list.hpp"

namespace platform {

// The Windows form: runs the system program "tasklist" filtered by image name
// and looks for the name in its lower-cased output. The program is found by
// the system's program search, so on other systems only a stand-in answers.
class TaskList final : public ProcessList {
 public:
  // Blocks the calling thread until "tasklist" ends (no time limit). A program
  // that cannot be started counts as "not found".
  bool contains(std::string_view image_name) const override;
};

}  // namespace platform
