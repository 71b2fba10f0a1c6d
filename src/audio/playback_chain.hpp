#pragma once

#include <expected>
#include <memory>
#include <string>

#include "audio/bgm_command.hpp"
#include "audio/meter_state.hpp"
#include "audio/sample_source.hpp"

namespace audio {

// How far a chain decodes ahead of the audio callback; none by default.
struct ReadAhead {
  double secs = 0.0;        // the ring's length
  double prime_secs = 0.0;  // decoded before the chain is handed over
};

// The chain of one Play, from the file to the metering source: decode, skip
// to the start offset, fade in, repeat when asked, read ahead, meter. The
// decoder yields 32-bit floats itself (16-bit samples divided by 32768), so
// no conversion stage follows it. The meter stays after the read-ahead, so it
// reports what the callback takes, not what was decoded. Runs on the player
// thread; the skip and the priming happen now.
std::expected<std::unique_ptr<SampleSource>, std::string> build_playback_chain(const bgm::Play& play,
                                                                               std::shared_ptr<MeterState> meter,
                                                                               ReadAhead read_ahead = {});

}  // namespace audio
