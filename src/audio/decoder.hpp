#pragma once

#include <expected>
#include <memory>
#include <string>

#include "audio/sample_source.hpp"

namespace audio {

// Opens the file and its decoder: WAV, FLAC, Ogg Vorbis or MP3, recognised
// by the content, never by the name. Runs on the player thread; the source
// is then read on the audio callback thread.
std::expected<std::unique_ptr<SampleSource>, std::string> open_decoder(const std::string& path);

}  // namespace audio
