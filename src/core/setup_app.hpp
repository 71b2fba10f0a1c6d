#pragma once

#include <expected>
#include <string>

#include "shell/app_handle.hpp"

namespace core {

// The setup hook: runs once on the UI thread when the loop starts, and
// creates the shared native state and the background work.
std::expected<void, std::string> setup_app(const shell::AppHandle& app);

}  // namespace core
