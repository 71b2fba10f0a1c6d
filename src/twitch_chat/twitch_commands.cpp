/*
 * Exposes the start and stop of the Twitch monitor as commands, listed in a constant table. Both
 * handlers only pass the request on to the monitor functions; a start is spawned as a coroutine
 * and answered later through a deferred reply, while a stop is done within the call.
 */
#include "twitch_chat/twitch_commands.hpp"

#include <boost/asio/co_spawn.hpp>

#include "chat/endpoints.hpp"
#include "command/command_args.hpp"
#include "twitch_chat/twitch_monitor.hpp"

namespace twitch_chat {
namespace {

// Runs on a run-time worker and answers when the start it spawns has ended.
command::CommandResult start_twitch_monitor_command(const command::CommandArgs& args) {
  TANDREL_ARG(channel_name, args.text("channelName"));
  // The reply comes after the restart delay, and resolves with null even if the start was
  // overtaken or threw, so it does not tell whether a reader runs.
  boost::asio::co_spawn(args.app_handle().runtime().executor(),
                        start_twitch_monitor(args.app_handle(), std::move(channel_name),
                                             IrcEndpoint{std::string(chat::TWITCH_IRC_HOST), chat::TWITCH_IRC_PORT}),
                        [reply = args.defer()](std::exception_ptr) mutable { reply.resolve(nullptr); });
  return nullptr;
}

// Runs on a run-time worker; answers at once.
command::CommandResult stop_twitch_monitor_command(const command::CommandArgs& args) {
  stop_twitch_monitor(args.app_handle());
  return nullptr;
}

}  // namespace

// The tables are static, so the returned span stays valid after the call.
std::span<const command::CommandEntry> twitch_commands() {
  static constexpr command::ArgSpec kChannelArgs[] = {{"channelName", command::ArgType::text}};
  static constexpr command::CommandEntry kCommands[] = {
      {"start_twitch_monitor", command::CommandKind::async, command::Touches::memory, kChannelArgs,
       &start_twitch_monitor_command},
      {"stop_twitch_monitor", command::CommandKind::async, command::Touches::memory, {}, &stop_twitch_monitor_command},
  };
  return kCommands;
}

}  // namespace twitch_chat
