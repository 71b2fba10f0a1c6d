#pragma once

#include <expected>
#include <memory>
#include <string>

#include "audio/buffered_file.hpp"
#include "audio/sample_source.hpp"

namespace audio {

// MPEG audio through libmpg123, which plays to the stream's real end and
// seeks to the exact sample. The file is read from its beginning; opening it
// walks every frame once, on the calling thread.
std::expected<std::unique_ptr<SampleSource>, std::string> open_mpeg_decoder(std::unique_ptr<BufferedFile> file);

}  // namespace audio
