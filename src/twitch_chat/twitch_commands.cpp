#include "twitch_chat/twitch_commands.hpp"

#include "chat/endpoints.hpp"
#include "twitch_chat/twitch_monitor.hpp"

namespace twitch_chat {
namespace {

// Runs on the blocking pool's job lane, whose thread it holds for the restart delay.
core::CommandResult start_twitch_monitor_command(const core::CommandArgs& args) {
  TANDREL_ARG(channel_name, args.text("channelName"));
  start_twitch_monitor(args.app_handle(), channel_name,
                       IrcEndpoint{std::string(chat::TWITCH_IRC_HOST), chat::TWITCH_IRC_PORT});
  return nullptr;
}

// Runs on a run-time worker; answers at once.
core::CommandResult stop_twitch_monitor_command(const core::CommandArgs& args) {
  stop_twitch_monitor(args.app_handle());
  return nullptr;
}

}  // namespace

std::span<const core::CommandSpec> twitch_commands() {
  static constexpr core::CommandSpec kCommands[] = {
      {"start_twitch_monitor", core::CommandKind::blocking, &start_twitch_monitor_command},
      {"stop_twitch_monitor", core::CommandKind::async, &stop_twitch_monitor_command},
  };
  return kCommands;
}

}  // namespace twitch_chat
