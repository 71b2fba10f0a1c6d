#pragma once

#include <span>
#include <string_view>

#include "command/command_entry.hpp"

namespace core {

// Every program command the page can call.
std::span<const command::CommandEntry> command_table();

// The entry with exactly this name (letter case counts), or nullptr.
const command::CommandEntry* find_command(std::string_view name);

}  // namespace core
