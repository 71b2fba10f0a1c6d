/*
 * Walks from a root folder to a sub-folder one name at a time, opening each step relative to the
 * descriptor of the one before. A link swapped in during the walk therefore cannot redirect steps
 * already taken.
 */
#include "shell/services/confined_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace shell {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

std::unexpected<std::error_code> last_error() {
  return std::unexpected(std::error_code(errno, std::generic_category()));
}

}  // namespace

std::expected<UniqueFd, std::error_code> open_confined_folder(const std::filesystem::path& root,
                                                              const std::filesystem::path& relative, bool create) {
  if (create) {
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    if (ec) return std::unexpected(ec);
  }
  // The data folder itself may be a link (moved to another disk); what lies
  // below it may not.
  UniqueFd folder(::open(root.c_str(), kFolderFlags));
  if (!folder) return last_error();
  for (const auto& step : relative) {
    if (step.empty() || step == ".") continue;
    // The system would resolve this name to the parent and could climb out of the root.
    if (step == "..") return std::unexpected(std::make_error_code(std::errc::permission_denied));
    // An existing entry is fine here; the open that follows refuses it if it is a link or not a
    // folder.
    if (create && ::mkdirat(folder.get(), step.c_str(), 0755) != 0 && errno != EEXIST) return last_error();
    UniqueFd next(::openat(folder.get(), step.c_str(), kFolderFlags | O_NOFOLLOW));
    if (!next) return last_error();
    folder = std::move(next);
  }
  return folder;
}

}  // namespace shell
