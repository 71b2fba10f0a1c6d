#pragma once

#include <sys/types.h>

#include <string>

namespace test {

// An Xvfb of the test's own on a free display number; stopped by its process
// id when this object goes away. Throws when it does not come up.
class XvfbServer {
 public:
  XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  ~XvfbServer();

  // The display name, for example ":7".
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

}  // namespace test
