#include "platform/keyboard_simulator.hpp"
#include "platform/linux/proc_process_list.hpp"
#include "platform/linux/xtest_keyboard.hpp"
#include "platform/process_list.hpp"

namespace platform {

std::unique_ptr<ProcessList> system_process_list() { return std::make_unique<ProcProcessList>(); }

std::expected<std::unique_ptr<KeyboardSimulator>, std::string> open_keyboard_simulator() {
  // Which display is the default (DISPLAY) is Xlib's business.
  return open_xtest_keyboard(nullptr);
}

}  // namespace platform
