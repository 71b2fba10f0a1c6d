#pragma once

#include <expected>
#include <memory>
#include <string>

#include "audio/bgm_command.hpp"
#include "audio/meter_state.hpp"
#include "audio/sample_source.hpp"

namespace audio {

// The chain of one Play, from the file to the metering source: decode, skip
// to the start offset, fade in, repeat when asked, meter. The decoder yields
// 32-bit floats itself (16-bit samples divided by 32768), so no conversion
// stage follows it. Runs on the player thread; the skip happens now.
std::expected<std::unique_ptr<SampleSource>, std::string> build_playback_chain(const bgm::Play& play,
                                                                               std::shared_ptr<MeterState> meter);

}  // namespace audio
