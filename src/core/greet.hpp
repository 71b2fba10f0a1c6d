#pragma once

#include <span>

#include "core/command_table.hpp"

namespace core {

CommandResult greet(const CommandArgs& args);

std::span<const CommandSpec> greet_commands();

}  // namespace core
