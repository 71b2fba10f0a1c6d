#include "youtube/youtube_commands.hpp"

#include "command/command_args.hpp"
#include "youtube/live_video_detection.hpp"
#include "youtube/metadata_lookup.hpp"

namespace youtube {
namespace {

// Runs on the blocking pool's network lane and blocks that thread for the fetch.
command::CommandResult fetch_youtube_metadata_command(const command::CommandArgs& args) {
  TANDREL_ARG(url, args.text("url"));
  auto metadata = fetch_youtube_metadata(url);
  if (!metadata) return std::unexpected(std::move(metadata).error());
  return to_json(*metadata);
}

// Runs on the blocking pool's network lane and blocks that thread for the fetch.
command::CommandResult detect_live_video_id_command(const command::CommandArgs& args) {
  TANDREL_ARG(channel_url, args.text("channelUrl"));
  auto id = detect_live_video_id(channel_url);
  if (!id) return std::unexpected(std::move(id).error());
  return *id;
}

}  // namespace

std::span<const command::CommandEntry> youtube_commands() {
  static constexpr command::ArgSpec kVideoArgs[] = {{"url", command::ArgType::text}};
  static constexpr command::ArgSpec kChannelArgs[] = {{"channelUrl", command::ArgType::text}};
  static constexpr command::CommandEntry kCommands[] = {
      {"fetch_youtube_metadata", command::CommandKind::network, command::Touches::network, kVideoArgs,
       &fetch_youtube_metadata_command},
      {"detect_live_video_id", command::CommandKind::network, command::Touches::network, kChannelArgs,
       &detect_live_video_id_command},
  };
  return kCommands;
}

}  // namespace youtube
