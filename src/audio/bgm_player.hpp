#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "audio/audio_output.hpp"
#include "audio/bgm_command.hpp"
#include "audio/bgm_state.hpp"
#include "audio/meter_state.hpp"
#include "shell/app_handle.hpp"

namespace audio {

inline constexpr int FADE_STEP_MS = 50;
// How long the output keeps running after the music stopped before it rests.
inline constexpr auto OUTPUT_REST_DELAY = std::chrono::seconds(1);

// Waits out one step of a fade-out; tests pass a clock of their own.
using FadeStepWait = std::function<void(std::chrono::milliseconds)>;
void sleep_fade_step(std::chrono::milliseconds step);

// The player thread's state and its handling of each BgmCommand: the output
// and its sink, the volumes, the playback chain of every Play. Everything
// here belongs to the player thread alone.
class BgmPlayer {
 public:
  // Opens the output and a sink on it; without either it starts silent.
  BgmPlayer(shell::AppHandle app, std::shared_ptr<MeterState> meter, OutputOpener open_output,
            FadeStepWait wait_fade_step = sleep_fade_step);

  // Handles one command; a FadeOutStop blocks for its whole length.
  void handle(const BgmCommand& command);

  // Lets the output rest when nothing plays any more.
  void rest_output_if_idle();
  // True while there is no running output to look after.
  bool output_resting() const { return !sink_ || output_resting_; }

 private:
  void play(const bgm::Play& play);
  void fail(const std::string& path);
  void stop();
  void fade_out_stop(float secs);
  void reopen_output();
  void write_effective_volume();

  shell::AppHandle app_;
  std::shared_ptr<MeterState> meter_;  // handed to every MeterSource, never read here
  OutputOpener open_output_;
  FadeStepWait wait_fade_step_;
  // Declared before the sink, so the sink closes first.
  std::unique_ptr<AudioOutput> output_;
  std::unique_ptr<AudioSink> sink_;  // only while an output exists
  float master_volume_ = 1.0f;       // linear, 0 to 1
  bool is_muted_ = false;
  float song_adjust_ = 1.0f;  // linear per-song gain
  bool output_resting_ = false;
};

// The player thread's body: handles the commands in the order they were
// sent, lets the output rest after OUTPUT_REST_DELAY without sound, and
// returns once no sender is left.
void bgm_player_thread(BgmReceiver rx, shell::AppHandle app, std::shared_ptr<MeterState> meter,
                       OutputOpener open_output);

}  // namespace audio
