/*
 * Turns page commands into work for the music player. Six of the handlers read their arguments,
 * build a player command and push it into the channel held by BgmState, so they return without
 * waiting for playback and report no playing failure. The metadata handler is the exception: it
 * needs no audio state and reads the file before it answers. The table at the end ties each
 * command name to its argument list and handler.
 */
#include "audio/audio_commands.hpp"

#include <algorithm>
#include <array>

#include "audio/audio_metadata.hpp"
#include "audio/bgm_state.hpp"
#include "command/command_args.hpp"

namespace audio {
namespace {

using command::CommandArgs;
using command::CommandResult;

// Queues the command and answers null at once. A push fails only once the
// player thread has ended; the command is then dropped, since nothing is
// left to play it and the page learns of playing failures from events only.
CommandResult queue(const BgmState& state, BgmCommand command) {
  (void)state.tx.send(std::move(command));
  return nullptr;
}

// The start position is kept in double precision, the fade and the gain in single. The path is
// moved into the command, so it must not be used after the push.
CommandResult play_bgm(const CommandArgs& args) {
  TANDREL_ARG(path, args.text("path"));
  TANDREL_ARG(start_secs, args.f64("startSecs"));
  TANDREL_ARG(fade_in_secs, args.f32("fadeInSecs"));
  TANDREL_ARG(volume_db, args.f32("volumeDb"));
  TANDREL_ARG(repeat_one, args.boolean("repeatOne"));
  TANDREL_ARG(state, args.state<BgmState>());
  return queue(*state, bgm::Play{std::move(path), start_secs, fade_in_secs, volume_db, repeat_one});
}

CommandResult stop_bgm(const CommandArgs& args) {
  TANDREL_ARG(state, args.state<BgmState>());
  return queue(*state, bgm::Stop{});
}

CommandResult fade_out_stop(const CommandArgs& args) {
  TANDREL_ARG(fade_out_secs, args.f32("fadeOutSecs"));
  TANDREL_ARG(state, args.state<BgmState>());
  return queue(*state, bgm::FadeOutStop{fade_out_secs});
}

CommandResult set_master_volume(const CommandArgs& args) {
  TANDREL_ARG(volume_percent, args.f32("volumePercent"));
  TANDREL_ARG(state, args.state<BgmState>());
  // The page sends a percentage and the player gets a fraction held between 0 and 1: 80 becomes
  // 0.8, 150 becomes 1 and -5 becomes 0.
  const float fraction = std::clamp(volume_percent / 100.0f, 0.0f, 1.0f);
  return queue(*state, bgm::SetMasterVolume{fraction});
}

CommandResult set_master_mute(const CommandArgs& args) {
  TANDREL_ARG(is_muted, args.boolean("isMuted"));
  TANDREL_ARG(state, args.state<BgmState>());
  return queue(*state, bgm::SetMute{is_muted});
}

// The gain is passed on in decibels as it came, without the scaling or limits that the master
// volume gets.
CommandResult update_song_volume_adjust(const CommandArgs& args) {
  TANDREL_ARG(volume_db, args.f32("volumeDb"));
  TANDREL_ARG(state, args.state<BgmState>());
  return queue(*state, bgm::UpdateSongVolumeAdjust{volume_db});
}

// A file that cannot be read, or whose extension is not supported, is not an error here:
// read_audio_metadata falls back to default metadata, and the page gets an object of the usual
// shape.
CommandResult read_audio_metadata_command(const CommandArgs& args) {
  TANDREL_ARG(path, args.text("path"));
  return serialize_audio_metadata(read_audio_metadata(path));
}

using command::ArgSpec;
using command::ArgType;

// The argument lists repeat the names and types that the handlers read, so a change to a handler's
// arguments must be made in its list too.
constexpr ArgSpec kPlayArgs[] = {
    {"path", ArgType::text},       {"startSecs", ArgType::number},  {"fadeInSecs", ArgType::number},
    {"volumeDb", ArgType::number}, {"repeatOne", ArgType::boolean},
};
constexpr ArgSpec kFadeOutArgs[] = {{"fadeOutSecs", ArgType::number}};
constexpr ArgSpec kVolumeArgs[] = {{"volumePercent", ArgType::number}};
constexpr ArgSpec kMuteArgs[] = {{"isMuted", ArgType::boolean}};
constexpr ArgSpec kSongGainArgs[] = {{"volumeDb", ArgType::number}};
constexpr ArgSpec kPathArgs[] = {{"path", ArgType::text}};

// The metadata command is marked as blocking and touching the disk because it opens and reads the
// file during the call; the others only push to a channel in memory. The size must be raised with
// each new row, or the table does not compile.
constexpr std::array<command::CommandEntry, 7> kCommands{{
    {"play_bgm", command::CommandKind::sync, command::Touches::memory, kPlayArgs, play_bgm},
    {"stop_bgm", command::CommandKind::sync, command::Touches::memory, {}, stop_bgm},
    {"fade_out_stop", command::CommandKind::sync, command::Touches::memory, kFadeOutArgs, fade_out_stop},
    {"set_master_volume", command::CommandKind::sync, command::Touches::memory, kVolumeArgs, set_master_volume},
    {"set_master_mute", command::CommandKind::sync, command::Touches::memory, kMuteArgs, set_master_mute},
    {"update_song_volume_adjust", command::CommandKind::sync, command::Touches::memory, kSongGainArgs,
     update_song_volume_adjust},
    {"read_audio_metadata", command::CommandKind::blocking, command::Touches::disk, kPathArgs,
     read_audio_metadata_command},
}};

}  // namespace

// The span points into a constant table with static lifetime, so callers may keep it.
std::span<const command::CommandEntry> audio_commands() { return kCommands; }

}  // namespace audio
