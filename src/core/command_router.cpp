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

}  // namespace

bool command_router(shell::CommandCall& call) {
  const CommandSpec* spec = find_command(call.name);
  if (!spec) return false;
  if (spec->kind == CommandKind::sync) {
    run_command(*spec, call);
    return true;
  }
  // The task owns the whole call and reads the arguments itself.
  auto& runtime = call.app.runtime();
  boost::asio::post(runtime.executor(), [spec, call = std::move(call)]() mutable { run_command(*spec, call); });
  return true;
}

}  // namespace core
