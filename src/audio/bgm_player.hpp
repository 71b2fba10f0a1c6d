#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "audio/audio_output.hpp"
#include "audio/bgm_command.hpp"
#include "audio/bgm_state.hpp"
#include "audio/meter_state.hpp"
#include "audio/playback_chain.hpp"
#include "shell/app_handle.hpp"

namespace audio {

inline constexpr int FADE_STEP_MS = 50;
// How long the output keeps running after the music stopped before it rests.
inline constexpr auto OUTPUT_REST_DELAY = std::chrono::seconds(1);
// Each track decodes this far ahead of the output, topped up this often (a
// quarter second of decoding at a time, four wake-ups a second), so the player
// thread may come late by more than a second without a gap; the first quarter
// second is decoded before the track is handed over.
inline constexpr ReadAhead READ_AHEAD = {2.0, 0.25};
inline constexpr auto REFILL_INTERVAL = std::chrono::milliseconds(250);

// The clock a fade-out follows; tests pass one of their own.
struct FadeClock {
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<void(std::chrono::steady_clock::time_point)> sleep_until;
};
FadeClock steady_fade_clock();

// The player thread's state and its handling of each BgmCommand: the output
// and its sink, the volumes, the playback chain of every Play. Everything
// here belongs to the player thread alone.
class BgmPlayer {
 public:
  // Opens the output and a sink on it; without either it starts silent.
  BgmPlayer(shell::AppHandle app, std::shared_ptr<MeterState> meter, OutputOpener open_output,
            FadeClock fade_clock = steady_fade_clock());

  // Handles one command; a FadeOutStop blocks for its whole length (the
  // sound keeps being read ahead meanwhile).
  void handle(const BgmCommand& command);

  // Tops up the read-ahead of what plays.
  void refill();
  // True while a playing track still has more to read ahead.
  bool reading_ahead() const { return sink_ && reading_ahead_; }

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
  FadeClock fade_clock_;
  // Declared before the sink, so the sink closes first.
  std::unique_ptr<AudioOutput> output_;
  std::unique_ptr<AudioSink> sink_;  // only while an output exists
  float master_volume_ = 1.0f;       // linear, 0 to 1
  bool is_muted_ = false;
  float song_adjust_ = 1.0f;  // linear per-song gain
  bool output_resting_ = false;
  bool reading_ahead_ = false;
};

// The player thread's body: handles the commands in the order they were
// sent, reads ahead every REFILL_INTERVAL while a track plays, lets the
// output rest after OUTPUT_REST_DELAY without sound, and returns once no
// sender is left.
void bgm_player_thread(BgmReceiver rx, shell::AppHandle app, std::shared_ptr<MeterState> meter,
                       OutputOpener open_output, FadeClock fade_clock);

}  // namespace audio
