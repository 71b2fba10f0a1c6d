/*
 * Moves a damaged file out of the way under a time-stamped name, trying further names while the
 * chosen one is taken.
 */
#include "shell/services/corrupt_file.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace shell {

std::expected<std::string, std::string> keep_corrupt_file_aside(int folder_fd, const std::string& name,
                                                                std::time_t now) {
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string aside = name + ".corrupt-" + stamp;
  // Never over an earlier corrupt copy: it holds bytes of its own.
  for (int n = 1; n <= 100; ++n) {
    // The first try has no number, later ones run from -2 to -100.
    const std::string candidate = n == 1 ? aside : aside + "-" + std::to_string(n);
    if (::renameat2(folder_fd, name.c_str(), folder_fd, candidate.c_str(), RENAME_NOREPLACE) == 0) return candidate;
    // Only a taken name is worth another try; errno stays set for the message below.
    if (errno != EEXIST) break;
  }
  return std::unexpected(std::string("cannot rename ") + name + ": " + std::strerror(errno));
}

}  // namespace shell
