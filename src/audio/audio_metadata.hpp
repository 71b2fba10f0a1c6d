#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace audio {

// Title, artist and duration of one music file.
struct AudioMetadata {
  std::optional<std::string> title;
  std::optional<std::string> artist;
  double duration_secs = 0.0;
};

// Reads the tags and audio properties; the format comes from the lower-cased
// extension (".mp3", ".wav", ".ogg", ".m4a", ".flac"). Never fails: whatever
// cannot be read answers the defaults.
AudioMetadata read_audio_metadata(const std::string& path);

// {"title", "artist", "duration_secs"}; an absent text is null.
nlohmann::json serialize_audio_metadata(const AudioMetadata& metadata);

}  // namespace audio
