/*
 * Looks for a process by reading the first line of "comm" in the numbered folders under the proc
 * root, stopping at the first exact match. A root that cannot be opened or listed to the end
 * without a match gives false.
 */
#include "platform/linux/proc_process_list.hpp"

#include <algorithm>
#include <fstream>
#include <string>

namespace platform {
namespace {

// "1234" passes, while "self", "sys" and an empty name do not.
bool is_process_folder(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool ProcProcessList::contains(std::string_view image_name) const {
  std::error_code ec;
  std::filesystem::directory_iterator it(proc_root_, ec);
  if (ec) return false;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return false;
    if (!is_process_folder(it->path().filename().string())) continue;
    std::ifstream comm(it->path() / "comm");
    std::string name;
    if (!std::getline(comm, name)) continue;  // the process ended meanwhile
    if (name == image_name) return true;
  }
  return false;
}

}  // namespace platform
