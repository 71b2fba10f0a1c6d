#include "audio/bgm_player.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

#include "audio/playback_chain.hpp"

namespace audio {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

float gain_of_db(float db) { return std::pow(10.0f, db / 20.0f); }

// Steps of a fade-out: 20 a second, at least one; NaN gives one.
uint32_t fade_steps(float secs) {
  const float steps = std::fmax(secs * 1000.0f / static_cast<float>(FADE_STEP_MS), 1.0f);
  if (steps >= 4294967296.0f) return UINT32_MAX;
  return static_cast<uint32_t>(steps);
}

}  // namespace

BgmPlayer::BgmPlayer(shell::AppHandle app, std::shared_ptr<MeterState> meter, OutputOpener open_output)
    : app_(std::move(app)), meter_(std::move(meter)), open_output_(std::move(open_output)) {
  output_ = open_output_();
  if (output_) sink_ = output_->create_sink();
}

void BgmPlayer::handle(const BgmCommand& command) {
  std::visit(Overloaded{
                 [this](const bgm::Play& c) { play(c); },
                 [this](const bgm::Stop&) { stop(); },
                 [this](const bgm::FadeOutStop& c) { fade_out_stop(c.secs); },
                 [this](const bgm::SetMasterVolume& c) {
                   master_volume_ = c.volume;
                   write_effective_volume();
                 },
                 [this](const bgm::SetMute& c) {
                   is_muted_ = c.muted;
                   write_effective_volume();
                 },
                 [this](const bgm::UpdateSongVolumeAdjust& c) {
                   song_adjust_ = gain_of_db(c.volume_db);
                   write_effective_volume();
                 },
             },
             command);
}

void BgmPlayer::play(const bgm::Play& play) {
  if (!sink_) reopen_output();
  if (!sink_) return fail(play.path);
  sink_->clear();  // whatever played stops at once, without a fade
  song_adjust_ = gain_of_db(play.volume_db);
  auto chain = build_playback_chain(play, meter_);
  if (!chain) return fail(play.path);
  if (!sink_->append(std::move(*chain))) return fail(play.path);
  write_effective_volume();
  sink_->play();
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
    std::this_thread::sleep_for(std::chrono::milliseconds(FADE_STEP_MS));
  }
  sink_->clear();
  write_effective_volume();  // the emptied sink is back at the set volume for the next track
}

void BgmPlayer::reopen_output() {
  output_ = open_output_();  // the previous output closes here
  std::unique_ptr<AudioSink> fresh = output_ ? output_->create_sink() : nullptr;
  sink_ = std::move(fresh);
}

void BgmPlayer::write_effective_volume() {
  if (sink_) sink_->set_volume(is_muted_ ? 0.0f : master_volume_ * song_adjust_);
}

void bgm_player_thread(BgmReceiver rx, shell::AppHandle app, std::shared_ptr<MeterState> meter,
                       OutputOpener open_output) {
  BgmPlayer player(std::move(app), std::move(meter), std::move(open_output));
  while (auto command = rx.recv()) player.handle(*command);
}

}  // namespace audio
