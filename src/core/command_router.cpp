#include "core/command_router.hpp"

#include <boost/asio/post.hpp>

#include "command/command_args.hpp"
#include "core/command_table.hpp"

namespace core {
namespace {

using command::CommandEntry;
using command::CommandKind;

void run_command(const CommandEntry& entry, shell::CommandCall& call) {
  const command::CommandArgs args(entry.name, call.args, call.app, &call.reply, entry.args);
  call.reply.answer(entry.handler(args));  // no-op once the command took the reply
}

// Blocking commands keep off the run time's socket and timer threads.
boost::asio::io_context::executor_type executor_for(CommandKind kind, const shell::AppHandle& app) {
  if (kind == CommandKind::network) return app.blocking().network();
  if (kind == CommandKind::blocking) return app.blocking().jobs();
  return app.runtime().executor();
}

}  // namespace

bool command_router(shell::CommandCall& call) {
  const CommandEntry* entry = find_command(call.name);
  if (!entry) return false;
  if (entry->kind == CommandKind::sync) {
    run_command(*entry, call);
    return true;
  }
  // The task owns the whole call and reads the arguments itself.
  const auto executor = executor_for(entry->kind, call.app);
  boost::asio::post(executor, [entry, call = std::move(call)]() mutable { run_command(*entry, call); });
  return true;
}

}  // namespace core
