#pragma once

#include <string_view>

#include "command/arg_spec.hpp"
#include "command/command_result.hpp"
#include "command/touches.hpp"

namespace command {

class CommandArgs;

enum class CommandKind {
  sync,      // runs inside the router, on the UI thread
  async,     // runs as a task on the asynchronous run time; never blocks it
  blocking,  // blocks its thread a short while: runs on the pool's job lane
  network,   // waits on a remote server, maybe for minutes: the pool's network lane
};

// One entry of the command table. The handler reads its arguments through
// CommandArgs in the table's order and runs the command; it reads only the
// keys that `args` declares.
struct CommandEntry {
  std::string_view name;
  CommandKind kind;
  Touches touches;
  ArgSpecs args;
  CommandResult (*handler)(const CommandArgs& args);
};

}  // namespace command
