// The window-state service's page operations; the restore at creation and
// the save at exit are the shell's own.
#include <boost/asio/post.hpp>

#include "shell/services/atomic_write.hpp"
#include "shell/services/service_modules.hpp"
#include "shell/services/window_state_file.hpp"

namespace shell {
namespace {

CommandResult filename(ServiceArgs&) { return std::string(kWindowStateFile); }

// Reads the windows here and writes the file on the job lane, after any
// write asked before it.
CommandResult save_window_state(ServiceArgs& args) {
  WindowStateBackend::File file = args.host().window_states->current_file();
  boost::asio::post(args.call().app.blocking().jobs_in_order(),
                    [file = std::move(file), reply = args.defer()]() mutable {
                      auto written = write_file_atomically(file.path, file.text);
                      if (!written) return reply.reject("window state not saved: " + written.error());
                      reply.resolve(nullptr);
                    });
  return nullptr;
}

CommandResult restore_state(ServiceArgs& args) {
  TANDREL_ARG(label, args.name("label"));
  if (!args.host().windows->exists(label)) return std::unexpected("no window labelled `" + label + "`");
  args.host().window_states->restore(label);
  return nullptr;
}

constexpr ServiceEntry kEntries[] = {
    {"window_state", "filename", ServiceLane::ui, Touches::memory, filename},
    {"window_state", "restore_state", ServiceLane::ui, Touches::desktop, restore_state},
    // Reads the windows only; the file is written on the job lane.
    {"window_state", "save_window_state", ServiceLane::ui, Touches::desktop, save_window_state},
};

}  // namespace

std::span<const ServiceEntry> window_state_service_entries() { return kEntries; }

}  // namespace shell
