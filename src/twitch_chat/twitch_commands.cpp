#include "twitch_chat/twitch_commands.hpp"

#include "chat/endpoints.hpp"
#include "command/command_args.hpp"
#include "twitch_chat/twitch_monitor.hpp"

namespace twitch_chat {
namespace {

// Runs on the blocking pool's job lane, whose thread it holds for the restart delay.
command::CommandResult start_twitch_monitor_command(const command::CommandArgs& args) {
  TANDREL_ARG(channel_name, args.text("channelName"));
  start_twitch_monitor(args.app_handle(), channel_name,
                       IrcEndpoint{std::string(chat::TWITCH_IRC_HOST), chat::TWITCH_IRC_PORT});
  return nullptr;
}

// Runs on a run-time worker; answers at once.
command::CommandResult stop_twitch_monitor_command(const command::CommandArgs& args) {
  stop_twitch_monitor(args.app_handle());
  return nullptr;
}

}  // namespace

std::span<const command::CommandEntry> twitch_commands() {
  static constexpr command::CommandEntry kCommands[] = {
      {"start_twitch_monitor", command::CommandKind::blocking, &start_twitch_monitor_command},
      {"stop_twitch_monitor", command::CommandKind::async, &stop_twitch_monitor_command},
  };
  return kCommands;
}

}  // namespace twitch_chat
