#include "audio/bgm_player.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

#include "audio/bgm_limits.hpp"
#include "audio/playback_chain.hpp"
#include "audio/realtime_thread.hpp"

namespace audio {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// Steps of a fade-out: 20 a second, at least one, at most MAX_FADE_SECS'
// worth; NaN gives one.
uint32_t fade_steps(float secs) {
  return static_cast<uint32_t>(std::fmax(bounded_fade_secs(secs) * 1000.0f / static_cast<float>(FADE_STEP_MS), 1.0f));
}

}  // namespace

FadeClock steady_fade_clock() {
  return {[] { return std::chrono::steady_clock::now(); },
          [](std::chrono::steady_clock::time_point t) { std::this_thread::sleep_until(t); }};
}

BgmPlayer::BgmPlayer(shell::AppHandle app, std::shared_ptr<MeterState> meter, OutputOpener open_output,
                     FadeClock fade_clock)
    : app_(std::move(app)),
      meter_(std::move(meter)),
      open_output_(std::move(open_output)),
      fade_clock_(std::move(fade_clock)) {
  output_ = open_output_();
  if (output_) sink_ = output_->create_sink();
}

void BgmPlayer::handle(const BgmCommand& command) {
  std::visit(Overloaded{
                 [this](const bgm::Play& c) { play(c); },
                 [this](const bgm::Stop&) { stop(); },
                 [this](const bgm::FadeOutStop& c) { fade_out_stop(c.secs); },
                 [this](const bgm::SetMasterVolume& c) {
                   master_volume_ = bounded_master_volume(c.volume);
                   write_effective_volume();
                 },
                 [this](const bgm::SetMute& c) {
                   is_muted_ = c.muted;
                   write_effective_volume();
                 },
                 [this](const bgm::UpdateSongVolumeAdjust& c) {
                   song_adjust_ = song_gain_of_db(c.volume_db);
                   write_effective_volume();
                 },
             },
             command);
}

void BgmPlayer::play(const bgm::Play& play) {
  if (!sink_) reopen_output();
  if (!sink_) return fail(play.path);
  sink_->clear();  // whatever played stops at once, without a fade
  song_adjust_ = song_gain_of_db(play.volume_db);
  auto chain = build_playback_chain(play, meter_, READ_AHEAD);
  if (!chain) return fail(play.path);
  if (!sink_->append(std::move(*chain))) return fail(play.path);
  write_effective_volume();
  if (!sink_->play()) return fail(play.path);
  output_resting_ = false;
  reading_ahead_ = true;
  meter_->track_started.notify();
}

void BgmPlayer::refill() { reading_ahead_ = sink_ && sink_->refill(); }

void BgmPlayer::fail(const std::string& path) {
  reopen_output();
  app_.emit("bgm-play-error", {{"path", path}});
}

void BgmPlayer::stop() {
  if (sink_) sink_->clear();
}

// Each step's level is set when its time on the clock has come: a late
// wake-up (a busy machine) skips to the step that is due, so the fade still
// ends on time.
void BgmPlayer::fade_out_stop(float secs) {
  if (!sink_) return;
  const uint32_t steps = fade_steps(secs);
  const float step = master_volume_ / static_cast<float>(steps);
  const auto step_length = std::chrono::milliseconds(FADE_STEP_MS);
  const auto start = fade_clock_.now();
  for (uint32_t done = 0; done < steps;) {
    const auto elapsed = static_cast<uint64_t>(std::max<int64_t>((fade_clock_.now() - start) / step_length, 0));
    done = static_cast<uint32_t>(std::min<uint64_t>(elapsed + 1, steps));
    const float level = std::max(master_volume_ - step * static_cast<float>(done), 0.0f);
    sink_->set_volume(is_muted_ ? 0.0f : song_adjust_ * level);
    if (reading_ahead_) refill();
    fade_clock_.sleep_until(start + done * step_length);
  }
  sink_->clear();
  write_effective_volume();  // the emptied sink is back at the set volume for the next track
}

void BgmPlayer::reopen_output() {
  output_ = open_output_();  // the previous output closes here
  std::unique_ptr<AudioSink> fresh = output_ ? output_->create_sink() : nullptr;
  sink_ = std::move(fresh);
  output_resting_ = false;
}

void BgmPlayer::rest_output_if_idle() {
  if (sink_ && !output_resting_) output_resting_ = sink_->rest_if_idle();
}

void BgmPlayer::write_effective_volume() {
  if (sink_) sink_->set_volume(is_muted_ ? 0.0f : master_volume_ * song_adjust_);
}

void bgm_player_thread(BgmReceiver rx, shell::AppHandle app, std::shared_ptr<MeterState> meter,
                       OutputOpener open_output, FadeClock fade_clock) {
  // Fade steps and the read-ahead then keep their times beside a busy machine.
  ask_realtime_in_background(static_cast<pid_t>(syscall(SYS_gettid)), PLAYER_REALTIME_PRIORITY,
                             RealtimeWay::direct_only);
  BgmPlayer player(std::move(app), std::move(meter), std::move(open_output), std::move(fade_clock));
  for (;;) {
    // While the output runs, a quiet spell is the moment to see whether it can rest.
    auto command = player.reading_ahead()    ? rx.recv_for(REFILL_INTERVAL)
                   : player.output_resting() ? rx.recv()
                                             : rx.recv_for(OUTPUT_REST_DELAY);
    if (command) {
      player.handle(*command);
    } else if (!rx.senders_left()) {
      return;
    } else if (!player.reading_ahead()) {
      player.rest_output_if_idle();
    }
    // A stream of commands (a fade of the master volume) must not starve the read-ahead.
    if (player.reading_ahead()) player.refill();
  }
}

}  // namespace audio
