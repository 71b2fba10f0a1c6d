#pragma once

#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
  // Every readable entry whose name starts with `prefix`, with its value, in
  // one search of the store; an entry the store keeps locked is left out.
  virtual std::expected<std::vector<std::pair<std::string, std::string>>, std::string> search(
      const std::string& prefix) = 0;
};

}  // namespace shell
