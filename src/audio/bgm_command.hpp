#pragma once

#include <string>
#include <variant>

namespace audio {

// The requests of the six music commands to the player thread.
namespace bgm {

struct Play {
  std::string path;   // as the page gave it
  double start_secs;  // start offset
  float fade_in_secs;
  float volume_db;  // per-song gain
  bool repeat_one;  // loop the track without end

  friend bool operator==(const Play&, const Play&) = default;
};

struct Stop {
  friend bool operator==(const Stop&, const Stop&) = default;
};

struct FadeOutStop {
  float secs;

  friend bool operator==(const FadeOutStop&, const FadeOutStop&) = default;
};

struct SetMasterVolume {
  float volume;  // linear, 0 to 1

  friend bool operator==(const SetMasterVolume&, const SetMasterVolume&) = default;
};

struct SetMute {
  bool muted;

  friend bool operator==(const SetMute&, const SetMute&) = default;
};

struct UpdateSongVolumeAdjust {
  float volume_db;

  friend bool operator==(const UpdateSongVolumeAdjust&, const UpdateSongVolumeAdjust&) = default;
};

}  // namespace bgm

using BgmCommand = std::variant<bgm::Play, bgm::Stop, bgm::FadeOutStop, bgm::SetMasterVolume, bgm::SetMute,
                                bgm::UpdateSongVolumeAdjust>;

}  // namespace audio
