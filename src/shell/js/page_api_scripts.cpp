#include "shell/js/page_api_scripts.hpp"

#include <nlohmann/json.hpp>
#include <string>

#include "shell/config/builtin_config.hpp"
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

// core.js is one function of the shell's settings; the shell calls it here.
// Its service namespaces offer the service table's operations.
std::string core_script() {
  const nlohmann::json settings{{"assetOrigin", builtin::kAssetOrigin}, {"serviceOps", service_ops()}};
  std::string script = "(";
  script.append(js::kCore).append(")(").append(settings.dump()).append(");");
  return script;
}

}  // namespace

std::string_view bridge_script() { return js::kBridge; }

std::vector<std::string_view> page_api_scripts() {
  static const std::string core = core_script();
  return {core, js::kDialog, js::kFs, js::kOpener, js::kStore, js::kWindow_state};
}

}  // namespace shell
