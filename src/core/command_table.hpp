#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/command_args.hpp"

namespace core {

// What a command answers: its JSON result (null for none) or its error text.
using CommandResult = std::expected<nlohmann::json, std::string>;

enum class CommandKind {
  sync,      // runs inside the router, on the UI thread
  async,     // runs as a task on the asynchronous run time; never blocks it
  blocking,  // blocks its thread a short while: runs on the pool's job lane
  network,   // waits on a remote server, maybe for minutes: the pool's network lane
};

// One entry of the command table. The handler reads its arguments through
// CommandArgs in the table's order and runs the command.
struct CommandSpec {
  std::string_view name;
  CommandKind kind;
  CommandResult (*handler)(const CommandArgs& args);
};

// Every program command the page can call.
std::span<const CommandSpec> command_table();

// The entry with exactly this name (letter case counts), or nullptr.
const CommandSpec* find_command(std::string_view name);

}  // namespace core

// Reads one argument or returns its error text from the handler.
#define TANDREL_ARG(var, expr)                                          \
  auto var##_read = (expr);                                             \
  if (!var##_read) return std::unexpected(std::move(var##_read).error()); \
  auto var = std::move(*var##_read)
