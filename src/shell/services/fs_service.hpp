#pragma once

#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "shell/acl/scope_table.hpp"
#include "shell/services/service_call.hpp"

namespace shell {

// Which paths the file-system operations may touch: the command scopes of
// the matched grants and the service's global scope, plus every file or
// folder (with its contents) picked in the open dialog during this run.
class FsAccess {
 public:
  explicit FsAccess(const ScopeTable& scopes) : scopes_(scopes) {}

  void remember_pick(const std::filesystem::path& path);
  bool allows(const ServiceCall& call, const std::filesystem::path& path) const;

 private:
  bool picked(const std::filesystem::path& path) const;

  const ScopeTable& scopes_;
  mutable std::mutex mutex_;
  std::set<std::filesystem::path> picks_;
};

}  // namespace shell
