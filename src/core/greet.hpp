/*
 * Declares the greet command and the entries that publish it.
 */
#pragma once

#include <span>

#include "command/command_entry.hpp"

namespace core {

command::CommandResult greet(const command::CommandArgs& args);

std::span<const command::CommandEntry> greet_commands();

}  // namespace core
