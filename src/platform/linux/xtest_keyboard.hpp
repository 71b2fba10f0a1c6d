#pragma once

#include "platform/keyboard_simulator.hpp"

namespace platform {

// A keyboard simulator on the named X display (nullptr: the default display)
// through the XTest extension. It owns its own display connection.
std::expected<std::unique_ptr<KeyboardSimulator>, std::string> open_xtest_keyboard(const char* display_name);

}  // namespace platform
