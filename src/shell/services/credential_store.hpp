#pragma once

#include <expected>
#include <optional>
#include <string>

namespace shell {

// The platform's protected credential storage. Calls block (a round trip to
// the store), so they run on the blocking pool. An error is the store's own
// reason, never a secret value.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  virtual std::expected<std::optional<std::string>, std::string> read(const std::string& name) = 0;
  virtual std::expected<void, std::string> store(const std::string& name, const std::string& value) = 0;
  virtual std::expected<void, std::string> erase(const std::string& name) = 0;
};

}  // namespace shell
