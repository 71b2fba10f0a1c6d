#include "youtube/youtube_commands.hpp"

#include "youtube/live_video_detection.hpp"
#include "youtube/metadata_lookup.hpp"

namespace youtube {
namespace {

// Runs on the blocking pool's network lane and blocks that thread for the fetch.
core::CommandResult fetch_youtube_metadata_command(const core::CommandArgs& args) {
  TANDREL_ARG(url, args.text("url"));
  auto metadata = fetch_youtube_metadata(url);
  if (!metadata) return std::unexpected(std::move(metadata).error());
  return to_json(*metadata);
}

// Runs on the blocking pool's network lane and blocks that thread for the fetch.
core::CommandResult detect_live_video_id_command(const core::CommandArgs& args) {
  TANDREL_ARG(channel_url, args.text("channelUrl"));
  auto id = detect_live_video_id(channel_url);
  if (!id) return std::unexpected(std::move(id).error());
  return *id;
}

}  // namespace

std::span<const core::CommandSpec> youtube_commands() {
  static constexpr core::CommandSpec kCommands[] = {
      {"fetch_youtube_metadata", core::CommandKind::network, &fetch_youtube_metadata_command},
      {"detect_live_video_id", core::CommandKind::network, &detect_live_video_id_command},
  };
  return kCommands;
}

}  // namespace youtube
