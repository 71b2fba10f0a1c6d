#include "core/greet.hpp"

namespace core {

CommandResult greet(const CommandArgs& args) {
  TANDREL_ARG(name, args.text("name"));
  return "Hello, " + name + "! You've been greeted from C++!";
}

std::span<const CommandSpec> greet_commands() {
  static constexpr CommandSpec kCommands[] = {{"greet", CommandKind::sync, &greet}};
  return kCommands;
}

}  // namespace core
