#include "shell/js/page_api_scripts.hpp"

namespace shell::js {
extern const std::string_view kBridge;
extern const std::string_view kCore;
}  // namespace shell::js

namespace shell {

std::string_view bridge_script() { return js::kBridge; }

std::vector<std::string_view> page_api_scripts() { return {js::kCore}; }

}  // namespace shell
