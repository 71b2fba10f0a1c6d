/*
 * Joins the command entries of six modules into one table, built on first use, and finds entries
 * in it by name.
 */
#include "core/command_table.hpp"

#include <vector>

#include "audio/audio_commands.hpp"
#include "chat/chat_commands.hpp"
#include "core/greet.hpp"
#include "obs/obs_helpers.hpp"
#include "twitch_chat/twitch_commands.hpp"
#include "youtube/youtube_commands.hpp"

namespace core {
namespace {

// Every module contributes its own entries.
std::vector<command::CommandEntry> assemble_table() {
  std::vector<command::CommandEntry> table;
  for (std::span<const command::CommandEntry> module :
       {greet_commands(), obs::obs_commands(), audio::audio_commands(), chat::chat_commands(),
        twitch_chat::twitch_commands(), youtube::youtube_commands()}) {
    table.insert(table.end(), module.begin(), module.end());
  }
  return table;
}

}  // namespace

std::span<const command::CommandEntry> command_table() {
  // Initialised once, even with concurrent first calls, and not changed afterwards, so entry
  // pointers stay valid for callers that keep them.
  static const std::vector<command::CommandEntry> table = assemble_table();
  return table;
}

// A linear search; if two modules use one name, the earlier module in the list wins.
const command::CommandEntry* find_command(std::string_view name) {
  for (const auto& entry : command_table()) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace core
