#include "core/command_router.hpp"

#include <boost/asio/post.hpp>

#include "core/command_table.hpp"

namespace core {
namespace {

void run_command(const CommandSpec& spec, shell::CommandCall& call) {
  const CommandArgs args(spec.name, call.args, call.app);
  CommandResult result = spec.handler(args);
  if (result) {
    call.reply.resolve(std::move(*result));
  } else {
    call.reply.reject(std::move(result).error());
  }
}

// Blocking commands keep off the run time's socket and timer threads.
boost::asio::io_context::executor_type executor_for(CommandKind kind, const shell::AppHandle& app) {
  if (kind == CommandKind::network) return app.blocking().network();
  if (kind == CommandKind::blocking) return app.blocking().jobs();
  return app.runtime().executor();
}

}  // namespace

bool command_router(shell::CommandCall& call) {
  const CommandSpec* spec = find_command(call.name);
  if (!spec) return false;
  if (spec->kind == CommandKind::sync) {
    run_command(*spec, call);
    return true;
  }
  // The task owns the whole call and reads the arguments itself.
  const auto executor = executor_for(spec->kind, call.app);
  boost::asio::post(executor, [spec, call = std::move(call)]() mutable { run_command(*spec, call); });
  return true;
}

}  // namespace core
