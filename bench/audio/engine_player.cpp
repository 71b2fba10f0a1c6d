// The music engine as the app runs it (player thread, meter thread, the
// app's SDL output options), driven from the command line for the heard
// benchmarks: plays FILE, then after SECS either stops or, with a third
// argument, switches as the page does (stop, 100 ms, play again), and after
// 1.5 s fades out over FADE_SECS and waits the fade out. The clock times of
// the commands are printed ("stop MS", "play MS", "fade MS"); a plain run
// prints its stop.
// Usage: engine_player FILE SECS [FADE_SECS]. The output goes where SDL and
// PulseAudio's own environment (SDL_AUDIODRIVER, PULSE_SERVER, PULSE_SINK) say.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "audio/bgm_player.hpp"
#include "audio/bgm_state.hpp"
#include "audio/level_meter.hpp"
#include "audio/sdl_output.hpp"
#include "audio/sound_server_latency.hpp"

namespace {

void print_time(const char* what) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::printf("%s %lld\n", what,
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: engine_player FILE SECS [FADE_SECS]\n");
    return 2;
  }
  audio::prefer_sound_server_latency();  // as the app does at start-up
  const std::string path = argv[1];
  const double secs = std::atof(argv[2]);
  const double fade = argc > 3 ? std::atof(argv[3]) : -1.0;
  const shell::AppHandle app(std::make_shared<shell::AppCore>(nullptr));
  auto meter = std::make_shared<audio::MeterState>();
  std::thread([app, meter] { audio::bgm_meter_thread(app, meter); }).detach();
  auto [tx, rx] = audio::BgmChannel::create();
  std::thread player(audio::bgm_player_thread, std::move(rx), app, meter, audio::sdl_output_opener({}),
                     audio::steady_fade_clock());
  tx.send(audio::bgm::Play{path, 0.0, 0.0f, 0.0f, false});
  std::this_thread::sleep_for(std::chrono::duration<double>(secs));
  if (fade >= 0.0) {
    tx.send(audio::bgm::Stop{});
    print_time("stop");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    print_time("play");
    tx.send(audio::bgm::Play{path, 0.0, 0.0f, 0.0f, false});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    print_time("fade");
    tx.send(audio::bgm::FadeOutStop{static_cast<float>(fade)});
  } else {
    tx.send(audio::bgm::Stop{});
    print_time("stop");
  }
  { auto gone = std::move(tx); }  // the player ends once it has handled everything
  player.join();
  return 0;
}
