#include "chat/chat_commands.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "chat/chat_message_decode.hpp"
#include "chat/chat_monitor.hpp"
#include "chat/overlay_page.hpp"
#include "chat/publish.hpp"
#include "chat/relay_server.hpp"
#include "chat/temp_folder.hpp"
#include "chat/youtube_walk.hpp"
#include "command/command_args.hpp"

namespace chat {
namespace {

// Runs on the UI thread.
command::CommandResult forward_chat_message(const command::CommandArgs& args) {
  TANDREL_ARG(msg, args.decoded("msg", decode_chat_message));
  publish_chat_message(args.app_handle(), msg);
  return nullptr;
}

// Runs on the UI thread; the hook script's fallback when it cannot emit.
command::CommandResult handle_chat_json_response_command(const command::CommandArgs& args) {
  TANDREL_ARG(data, args.any("data"));
  handle_chat_json_response(data, args.app_handle());
  return nullptr;
}

// Runs on the blocking pool's job lane: a whole-file read and an atomic write.
command::CommandResult generate_overlay_html_command(const command::CommandArgs& args) {
  TANDREL_ARG(template_path, args.text("templatePath"));
  TANDREL_ARG(video_id, args.text("videoId"));
  auto path = generate_overlay_html(template_path, video_id, system_temp_folder());
  if (!path) return std::unexpected(std::move(path).error());
  return std::move(*path);
}

// Runs on a run-time worker and answers when the start it spawns has ended.
command::CommandResult start_chat_monitor_command(const command::CommandArgs& args) {
  TANDREL_ARG(video_id, args.text("videoId"));
  boost::asio::co_spawn(args.app_handle().runtime().executor(), start_chat_monitor(args.app_handle(), video_id),
                        [reply = args.defer()](std::exception_ptr) mutable { reply.resolve(nullptr); });
  return nullptr;
}

// Runs on a run-time worker; answers at once.
command::CommandResult stop_chat_monitor_command(const command::CommandArgs& args) {
  stop_chat_monitor(args.app_handle());
  return nullptr;
}

}  // namespace

std::span<const command::CommandEntry> chat_commands() {
  using command::ArgSpec;
  using command::ArgType;
  static constexpr ArgSpec kMessageArgs[] = {{"msg", ArgType::json}};
  static constexpr ArgSpec kResponseArgs[] = {{"data", ArgType::json}};
  static constexpr ArgSpec kOverlayArgs[] = {{"templatePath", ArgType::text}, {"videoId", ArgType::text}};
  static constexpr ArgSpec kMonitorArgs[] = {{"videoId", ArgType::text}};
  static constexpr command::CommandEntry kCommands[] = {
      {"forward_chat_message", command::CommandKind::sync, command::Touches::memory, kMessageArgs,
       &forward_chat_message},
      {"handle_chat_json_response", command::CommandKind::sync, command::Touches::memory, kResponseArgs,
       &handle_chat_json_response_command},
      {"generate_overlay_html", command::CommandKind::blocking, command::Touches::disk, kOverlayArgs,
       &generate_overlay_html_command},
      {"start_chat_monitor", command::CommandKind::async, command::Touches::memory, kMonitorArgs,
       &start_chat_monitor_command},
      {"stop_chat_monitor", command::CommandKind::async, command::Touches::memory, {}, &stop_chat_monitor_command},
  };
  return kCommands;
}

void register_chat_json_listener(const shell::AppHandle& app) {
  // The handle comes with each delivery; holding a copy here would tie the
  // application core to its own listener table.
  app.listen(std::string(CHAT_JSON_EVENT), [](const shell::AppHandle& delivered, const std::string& payload) {
    on_chat_json_received(delivered, payload);
  });
}

void start_chat_relay(const shell::AppHandle& app) {
  boost::asio::co_spawn(app.runtime().executor(), run_chat_relay_server(chat_relay_endpoint()), boost::asio::detached);
}

}  // namespace chat
