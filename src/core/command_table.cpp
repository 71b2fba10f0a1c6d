#include "core/command_table.hpp"

#include <algorithm>
#include <vector>

#include "audio/audio_commands.hpp"
#include "chat/chat_commands.hpp"
#include "core/greet.hpp"
#include "core/obs_helpers.hpp"
#include "twitch_chat/twitch_commands.hpp"
#include "youtube/youtube_commands.hpp"

namespace core {
namespace {

// Every module contributes its own entries.
std::vector<CommandSpec> assemble_table() {
  std::vector<CommandSpec> table;
  for (std::span<const CommandSpec> module :
       {greet_commands(), obs_commands(), audio::audio_commands(), chat::chat_commands(),
        twitch_chat::twitch_commands(), youtube::youtube_commands()}) {
    table.insert(table.end(), module.begin(), module.end());
  }
  return table;
}

struct NameLengths {
  size_t shortest;
  size_t longest;
};

}  // namespace

std::span<const CommandSpec> command_table() {
  static const std::vector<CommandSpec> table = assemble_table();
  return table;
}

const CommandSpec* find_command(std::string_view name) {
  static const NameLengths lengths = [] {
    NameLengths l{SIZE_MAX, 0};
    for (const auto& spec : command_table()) {
      l.shortest = std::min(l.shortest, spec.name.size());
      l.longest = std::max(l.longest, spec.name.size());
    }
    return l;
  }();
  if (name.size() < lengths.shortest || name.size() > lengths.longest) return nullptr;
  for (const auto& spec : command_table()) {
    if (spec.name.size() == name.size() && spec.name == name) return &spec;
  }
  return nullptr;
}

}  // namespace core
