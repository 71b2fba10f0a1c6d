// The window-state service's page operations; the restore at creation and
// the save at exit are the shell's own.
#include "shell/services/service_modules.hpp"
#include "shell/services/window_state_file.hpp"

namespace shell {
namespace {

CommandResult filename(ServiceArgs&) { return std::string(kWindowStateFile); }

CommandResult save_window_state(ServiceArgs& args) {
  args.host().window_states->save_all();
  return nullptr;
}

CommandResult restore_state(ServiceArgs& args) {
  TANDREL_ARG(label, args.name("label"));
  if (!args.host().windows->exists(label)) return std::unexpected("no window labelled `" + label + "`");
  args.host().window_states->restore(label);
  return nullptr;
}

constexpr ServiceEntry kEntries[] = {
    {"window_state", "filename", ServiceLane::ui, filename},
    {"window_state", "restore_state", ServiceLane::ui, restore_state},
    {"window_state", "save_window_state", ServiceLane::ui, save_window_state},
};

}  // namespace

std::span<const ServiceEntry> window_state_service_entries() { return kEntries; }

}  // namespace shell
