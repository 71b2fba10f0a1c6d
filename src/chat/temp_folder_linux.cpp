#include "chat/temp_folder.hpp"

namespace chat {

std::filesystem::path system_temp_folder() {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) return "/tmp";  // $TMPDIR names no folder
  return folder;
}

}  // namespace chat
