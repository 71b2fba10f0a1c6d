/*
 * Wires up the audio side at start: the two threads share one meter state, the player thread owns
 * the receiving end of the command channel, and the registered BgmState keeps the sending end for
 * the command handlers.
 */
#include "audio/audio_engine.hpp"

#include <system_error>
#include <thread>

#include "audio/bgm_player.hpp"
#include "audio/bgm_state.hpp"
#include "audio/level_meter.hpp"
#include "audio/meter_state.hpp"
#include "audio/sdl_output.hpp"
#include "shell/fatal.hpp"

namespace audio {
namespace {

template <class Body>
void spawn_detached(Body body) {
  try {
    std::thread(std::move(body)).detach();
  } catch (const std::system_error&) {
    shell::fatal("failed to spawn thread");
  }
}

}  // namespace

void start_audio_engine(const shell::AppHandle& app) {
  auto [tx, rx] = BgmChannel::create();
  auto meter = std::make_shared<MeterState>();
  spawn_detached([app, meter] { bgm_meter_thread(app, meter); });
  // The lambda is mutable so that the receiver can be moved on into the player.
  spawn_detached([rx = std::move(rx), app, meter]() mutable {
    bgm_player_thread(std::move(rx), app, meter, sdl_output_opener({}), steady_fade_clock());
  });
  if (!app.manage(std::make_shared<BgmState>(BgmState{std::move(tx)}))) shell::fatal("audio state set up twice");
}

}  // namespace audio
