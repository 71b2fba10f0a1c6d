#include "core/setup_app.hpp"

namespace core {

std::expected<void, std::string> setup_app(const shell::AppHandle& /*app*/) { return {}; }

}  // namespace core
