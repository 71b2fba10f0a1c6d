#include "shell/js/page_api_scripts.hpp"

namespace shell::js {
extern const std::string_view kBridge;
extern const std::string_view kCore;
extern const std::string_view kDialog;
extern const std::string_view kFs;
extern const std::string_view kOpener;
extern const std::string_view kStore;
extern const std::string_view kWindow_state;
}  // namespace shell::js

namespace shell {

std::string_view bridge_script() { return js::kBridge; }

std::vector<std::string_view> page_api_scripts() {
  return {js::kCore, js::kDialog, js::kFs, js::kOpener, js::kStore, js::kWindow_state};
}

}  // namespace shell
