// The application service: what the shell reports about the application.
#include "shell/services/service_modules.hpp"

namespace shell {
namespace {

constexpr std::string_view kShellVersion = "1.0.0";

// The handlers down to supports_multiple_windows answer at once through their return value and
// never defer the reply. The first three read the host, the last two return constants.
CommandResult name(ServiceArgs& args) { return args.host().package->product_name; }
CommandResult version(ServiceArgs& args) { return args.host().package->version.to_string(); }
CommandResult identifier(ServiceArgs& args) { return args.host().identifier; }
CommandResult shell_version(ServiceArgs&) { return std::string(kShellVersion); }
CommandResult supports_multiple_windows(ServiceArgs&) { return true; }

// Each row binds a service and operation name to its lane, what it touches and its handler. The
// last three rows share unsupported_op, so those names are listed without an implementation of
// their own.
constexpr ServiceEntry kEntries[] = {
    {"app", "name", ServiceLane::ui, Touches::memory, name},
    {"app", "version", ServiceLane::ui, Touches::memory, version},
    {"app", "identifier", ServiceLane::ui, Touches::memory, identifier},
    {"app", "shell_version", ServiceLane::ui, Touches::memory, shell_version},
    {"app", "supports_multiple_windows", ServiceLane::ui, Touches::memory, supports_multiple_windows},
    {"app", "bundle_type", ServiceLane::ui, Touches::memory, unsupported_op},
    {"app", "register_listener", ServiceLane::ui, Touches::memory, unsupported_op},
    {"app", "remove_listener", ServiceLane::ui, Touches::memory, unsupported_op},
};

}  // namespace

// The span points into a constant array of static lifetime, so callers may keep it.
std::span<const ServiceEntry> app_service_entries() { return kEntries; }

}  // namespace shell
