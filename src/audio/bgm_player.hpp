#pragma once

#include <memory>
#include <string>

#include "audio/audio_output.hpp"
#include "audio/bgm_command.hpp"
#include "audio/bgm_state.hpp"
#include "audio/meter_state.hpp"
#include "shell/app_handle.hpp"

namespace audio {

inline constexpr int FADE_STEP_MS = 50;

// The player thread's state and its handling of each BgmCommand: the output
// and its sink, the volumes, the playback chain of every Play. Everything
// here belongs to the player thread alone.
class BgmPlayer {
 public:
  // Opens the output and a sink on it; without either it starts silent.
  BgmPlayer(shell::AppHandle app, std::shared_ptr<MeterState> meter, OutputOpener open_output);

  // Handles one command; a FadeOutStop blocks for its whole length.
  void handle(const BgmCommand& command);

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
  // Declared before the sink, so the sink closes first.
  std::unique_ptr<AudioOutput> output_;
  std::unique_ptr<AudioSink> sink_;  // only while an output exists
  float master_volume_ = 1.0f;       // linear, 0 to 1
  bool is_muted_ = false;
  float song_adjust_ = 1.0f;  // linear per-song gain
};

// The player thread's body: handles the commands in the order they were
// sent, and returns once no sender is left.
void bgm_player_thread(BgmReceiver rx, shell::AppHandle app, std::shared_ptr<MeterState> meter,
                       OutputOpener open_output);

}  // namespace audio
