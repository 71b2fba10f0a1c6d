#include "shell/js/page_api_scripts.hpp"

#include <string>

#include "shell/services/service_table.hpp"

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
namespace {

// The core page API with the service table's operations, which its
// namespaces offer; the block keeps SERVICE_OPS out of the page's globals.
std::string core_with_service_ops() {
  return "{\nconst SERVICE_OPS = " + service_ops_json() + ";\n" + std::string(js::kCore) + "}\n";
}

}  // namespace

std::string_view bridge_script() { return js::kBridge; }

std::vector<std::string_view> page_api_scripts() {
  static const std::string core = core_with_service_ops();
  return {core, js::kDialog, js::kFs, js::kOpener, js::kStore, js::kWindow_state};
}

}  // namespace shell
