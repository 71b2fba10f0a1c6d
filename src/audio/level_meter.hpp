#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "audio/meter_state.hpp"
#include "shell/app_handle.hpp"

namespace audio {

inline constexpr int METER_INTERVAL_MS = 16;
inline constexpr float METER_EXPONENT = 0.8f;
inline constexpr float METER_FULL_SCALE = 100.0f;
inline constexpr uint32_t METER_IDLE_FRAMES = 30;
inline constexpr std::string_view BGM_METER_EVENT = "bgm-meter-update";
// How often the frames gathered since the last delivery reach the pages:
// the player draws its bars ten times a second, and every delivery wakes
// the UI thread and the web view.
inline constexpr std::chrono::milliseconds METER_DELIVERY_PERIOD{100};
// How long after a track starts the meter waits for its first sound: an
// output that opens slowly on a busy machine takes well over a second.
inline constexpr uint32_t METER_START_GRACE_TICKS = 5000 / METER_INTERVAL_MS;

// The payload of "bgm-meter-update".
struct BgmMeterUpdate {
  float l;     // left level, 0 to 100
  float r;     // right level, 0 to 100
  double pos;  // play position in seconds

  bool operator==(const BgmMeterUpdate&) const = default;
};

nlohmann::json to_json(const BgmMeterUpdate& update);

// A peak of 0 to 1 as a level of 0 to 100.
float meter_level(float peak);

// The meter thread's work of one tick: reads and resets the peaks and
// decides whether the frame goes out. Runs on the meter thread.
class MeterReporter {
 public:
  // The frame to emit, or nullopt once more than METER_IDLE_FRAMES idle
  // frames came in a row.
  std::optional<BgmMeterUpdate> next_frame(MeterState& meter);
  // True once frames no longer go out: more than METER_IDLE_FRAMES idle ones in a row.
  bool silent() const { return idle_frames_ > METER_IDLE_FRAMES; }

 private:
  // Meter thread only.
  uint32_t idle_frames_ = 0;
  double last_emitted_pos_ = 0.0;
};

// Tells the tick at which the music ran out or was stopped: the last metering
// source went. That frame and those before it go to the pages at once, so a
// page that asked for the frames seldom still acts on a track's end when it
// comes. Meter thread only.
class SoundEnd {
 public:
  // After one tick, with MeterState's `sources_playing`.
  bool ended(uint32_t sources_playing) {
    const bool ended = playing_ && sources_playing == 0;
    playing_ = sources_playing > 0;
    return ended;
  }

 private:
  bool playing_ = false;
};

// When the meter thread may sleep: while no metering source plays on, once a
// new track's sound has come and gone quiet again, or once
// METER_START_GRACE_TICKS passed without any sound (a start offset past the
// end). An output that falls behind on a busy machine pauses the sound but
// not the sources, so the meter stays awake for its return. Meter thread only.
class MeterRest {
 public:
  // The player started a track.
  void woken() { grace_ticks_ = METER_START_GRACE_TICKS; }
  // After one tick; `silent` as MeterReporter::silent(), `sources_playing`
  // as MeterState's.
  bool may_sleep(bool silent, uint32_t sources_playing);

 private:
  uint32_t grace_ticks_ = 0;
};

// The meter thread's body: every METER_INTERVAL_MS, one frame to the pages
// as "bgm-meter-update", while music plays and for METER_IDLE_FRAMES after;
// then it sleeps until the player starts a track. A frame equal to the one
// sent before is left out (it would show nothing new). The frames reach the
// pages in batches, each still its own event, in order; the frame of the
// tick at which the sound ended goes at once (SoundEnd). Never returns.
[[noreturn]] void bgm_meter_thread(shell::AppHandle app, std::shared_ptr<MeterState> meter);

}  // namespace audio
