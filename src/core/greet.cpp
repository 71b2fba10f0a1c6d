/*
 * Defines one command that reads a required text and answers with a greeting, plus the table entry
 * that declares it.
 */
#include "core/greet.hpp"

#include "command/command_args.hpp"

namespace core {

command::CommandResult greet(const command::CommandArgs& args) {
  TANDREL_ARG(name, args.text("name"));
  return "Hello, " + name + "! You've been greeted from C++!";
}

std::span<const command::CommandEntry> greet_commands() {
  // Static because the entry and the returned span only view these arrays.
  static constexpr command::ArgSpec kGreetArgs[] = {{"name", command::ArgType::text}};
  static constexpr command::CommandEntry kCommands[] = {
      {"greet", command::CommandKind::sync, command::Touches::memory, kGreetArgs, &greet}};
  return kCommands;
}

}  // namespace core
