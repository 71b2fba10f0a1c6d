#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace shell {

// The user's default applications. Each answers the error text to show.
class OpenerBackend {
 public:
  virtual ~OpenerBackend() = default;

  virtual std::expected<void, std::string> open_url(const std::string& url) = 0;
  // Opens the folder that holds `item` (an existing absolute path).
  virtual std::expected<void, std::string> reveal(const std::filesystem::path& item) = 0;
};

}  // namespace shell
