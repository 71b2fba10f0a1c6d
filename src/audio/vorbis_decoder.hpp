#pragma once

#include <expected>
#include <memory>
#include <string>

#include "audio/buffered_file.hpp"
#include "audio/sample_source.hpp"

namespace audio {

// Ogg Vorbis through libvorbisfile, whose seeks land on the exact sample
// anywhere in the stream. The file is read from its beginning.
std::expected<std::unique_ptr<SampleSource>, std::string> open_vorbis_decoder(std::unique_ptr<BufferedFile> file);

}  // namespace audio
