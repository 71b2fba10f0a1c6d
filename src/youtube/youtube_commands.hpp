#pragma once

#include <span>

#include "core/command_table.hpp"

namespace youtube {

// The YouTube page lookups of the command table.
std::span<const core::CommandSpec> youtube_commands();

}  // namespace youtube
