#pragma once

#include <string>
#include <string_view>

#include "shell/app_handle.hpp"

namespace shell {

// Delivers events to the pages that listen to them.
class PageEvents : public EventSink {
 public:
  // UI thread: to one window's page, if it listens.
  virtual void emit_to_window(const std::string& label, std::string_view event, const std::string& payload_json) = 0;
};

}  // namespace shell
