/*
 * Turns the peaks and position in the shared MeterState into page events, one tick at a time. Each
 * tick takes a frame, checks whether the sound just ended, then asks whether the thread may sleep
 * until the next track starts. The order matters, since silent() reads the idle count that taking
 * the frame updates.
 */
#include "audio/level_meter.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace audio {

nlohmann::json to_json(const BgmMeterUpdate& update) { return {{"l", update.l}, {"r", update.r}, {"pos", update.pos}}; }

float meter_level(float peak) {
  // An exponent below 1 lifts quiet sound: a peak of 0.1 gives about 16, not 10.
  const float level = std::pow(peak, METER_EXPONENT) * METER_FULL_SCALE;
  return std::clamp(level, 0.0f, METER_FULL_SCALE);
}

std::optional<BgmMeterUpdate> MeterReporter::next_frame(MeterState& meter) {
  float left = 0.0f;
  float right = 0.0f;
  double pos = 0.0;
  // On contention the frame is all zeros and the stored peaks wait for the next one.
  if (meter.lock.try_lock()) {
    left = meter.left_peak;
    right = meter.right_peak;
    pos = meter.position_secs;
    meter.left_peak = 0.0f;
    meter.right_peak = 0.0f;
    meter.lock.unlock();
  }
  const BgmMeterUpdate frame{meter_level(left), meter_level(right), pos};

  const bool idle = frame.l == 0.0f && frame.r == 0.0f &&
                    std::fabs(frame.pos - last_emitted_pos_) < std::numeric_limits<double>::epsilon();
  if (!idle) {
    idle_frames_ = 0;
  } else if (idle_frames_ < std::numeric_limits<uint32_t>::max()) {
    ++idle_frames_;
  }
  // Idle frames 1 to 30 are still returned; the 31st is the first withheld.
  if (idle_frames_ > METER_IDLE_FRAMES) return std::nullopt;
  last_emitted_pos_ = frame.pos;
  return frame;
}

bool MeterRest::may_sleep(bool silent, uint32_t sources_playing) {
  if (!silent || sources_playing > 0) {
    grace_ticks_ = 0;  // the sound came: from now on the idle frames decide
    return false;
  }
  // After woken(), 312 ticks (5000 / 16) without sound are refused; the 313th may sleep.
  if (grace_ticks_ == 0) return true;
  --grace_ticks_;
  return false;
}

void bgm_meter_thread(shell::AppHandle app, std::shared_ptr<MeterState> meter) {
  MeterReporter reporter;
  MeterRest rest;
  SoundEnd sound_end;
  std::optional<BgmMeterUpdate> sent;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(METER_INTERVAL_MS));
    const auto frame = reporter.next_frame(*meter);
    // ended() stands left of && so that it sees the source count on every tick, even without a
    // frame.
    if (sound_end.ended(meter->sources_playing.load()) && frame) {
      app.emit_at_once(BGM_METER_EVENT, to_json(*frame));
      sent = frame;
    } else if (frame && frame != sent) {
      app.emit(BGM_METER_EVENT, to_json(*frame));
      sent = frame;
    }
    if (!rest.may_sleep(reporter.silent(), meter->sources_playing.load())) continue;
    meter->track_started.wait();  // at rest nothing plays, so nothing would be sent
    rest.woken();
  }
}

}  // namespace audio
