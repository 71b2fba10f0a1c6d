#include "audio/bgm_player.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

#include "audio/bgm_limits.hpp"
#include "audio/playback_chain.hpp"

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

void sleep_fade_step(std::chrono::milliseconds step) { std::this_thread::sleep_for(step); }

BgmPlayer::BgmPlayer(shell::AppHandle app, std::shared_ptr<MeterState> meter, OutputOpener open_output,
                     FadeStepWait wait_fade_step)
    : app_(std::move(app)),
      meter_(std::move(meter)),
      open_output_(std::move(open_output)),
      wait_fade_step_(std::move(wait_fade_step)) {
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
  auto chain = build_playback_chain(play, meter_);
  if (!chain) return fail(play.path);
  if (!sink_->append(std::move(*chain))) return fail(play.path);
  write_effective_volume();
  if (!sink_->play()) return fail(play.path);
  output_resting_ = false;
  meter_->track_started.notify();
}

void BgmPlayer::fail(const std::string& path) {
  reopen_output();
  app_.emit("bgm-play-error", {{"path", path}});
}

void BgmPlayer::stop() {
  if (sink_) sink_->clear();
}

void BgmPlayer::fade_out_stop(float secs) {
  if (!sink_) return;
  const uint32_t steps = fade_steps(secs);
  const float step = master_volume_ / static_cast<float>(steps);
  float level = master_volume_;
  for (uint32_t i = 0; i < steps; ++i) {
    level = std::max(level - step, 0.0f);
    sink_->set_volume(is_muted_ ? 0.0f : song_adjust_ * level);
    wait_fade_step_(std::chrono::milliseconds(FADE_STEP_MS));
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
                       OutputOpener open_output) {
  BgmPlayer player(std::move(app), std::move(meter), std::move(open_output));
  for (;;) {
    // While the output runs, a quiet spell is the moment to see whether it can rest.
    auto command = player.output_resting() ? rx.recv() : rx.recv_for(OUTPUT_REST_DELAY);
    if (command) {
      player.handle(*command);
    } else if (rx.senders_left()) {
      player.rest_output_if_idle();
    } else {
      return;
    }
  }
}

}  // namespace audio
