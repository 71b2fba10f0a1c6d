/*
 * Drives BgmPlayer against a fake device and compares the calls the device wrote down. Commands go
 * straight into handle, or through a BgmChannel to bgm_player_thread; FakeAudio then gives the
 * device calls in order from ops() and the levels set from volumes(). Many fades run on a virtual
 * clock, where a wait moves the time forward instead of sleeping. Tests that loop over fade
 * lengths put a fresh FakeAudio in place before making the next player, because a player takes its
 * opener when it is built.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "audio/bgm_player.hpp"
#include "audio_fixtures.hpp"
#include "fake_output.hpp"
#include "support/test_app.hpp"

namespace {

using audio::BgmCommand;
using audio::BgmPlayer;
namespace bgm = audio::bgm;
using Ops = std::vector<std::string>;

class Player : public ::testing::Test {
 protected:
  // One channel at 1000 Hz with 2000 frames: two seconds of sound, and draining it once gives 2000
  // samples.
  Player() { test::write_sound_file(track, {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1000, 1, 2000}); }

  std::unique_ptr<BgmPlayer> start_player() { return std::make_unique<BgmPlayer>(app.handle(), meter, fake->opener()); }
  bgm::Play play_of(const std::string& path, float volume_db = 0.0f) { return {path, 0.0, 0.0f, volume_db, false}; }

  std::vector<nlohmann::json> play_errors() {
    std::vector<nlohmann::json> out;
    for (const auto& e : app.events->events()) {
      if (e.name == "bgm-play-error") out.push_back(e.payload);
    }
    return out;
  }

  test::TestApp app;
  test::TempDir dir;
  // Must stay below dir, whose file() it calls: members are initialised in the order of their
  // declaration.
  std::string track = dir.file("track.wav");
  std::shared_ptr<audio::MeterState> meter = std::make_shared<audio::MeterState>();
  std::shared_ptr<test::FakeAudio> fake = std::make_shared<test::FakeAudio>();

  // A clock whose waits move it instead of sleeping, so fades on a loaded
  // machine take their steps as on an idle one; a fade that would hold the
  // player past a minute and a second throws.
  audio::FadeClock virtual_clock() {
    // Both functions use this fixture's members, so the fixture has to outlive a player that holds
    // the clock.
    return {[this] { return origin + waited; },
            [this](std::chrono::steady_clock::time_point until) {
              // A time already past returns at once; a wait comes back `late`.
              const auto to = std::chrono::duration_cast<std::chrono::milliseconds>(until - origin);
              // With `late` at 120 ms, a wait until 50 ms leaves the clock at 170 ms.
              if (to > waited) waited = to + late;
              if (waited > std::chrono::seconds(61))
                throw std::runtime_error("the fade-out held the player past a minute");
            }};
  }
  const std::chrono::steady_clock::time_point origin{};
  std::chrono::milliseconds waited{0};
  std::chrono::milliseconds late{0};  // how late every wake-up comes
};

void expect_volumes(const std::vector<float>& got, const std::vector<float>& want) {
  // The sizes come first, so the loop cannot run past the shorter list. They also make an extra or
  // a missing volume call a failure.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << "volume " << i;
}

// The level is 0 while muted, otherwise the master volume times 10^(dB/20): 0.5 at -20 dB gives
// 0.5 * 0.1 = 0.05, and at +10 dB about 1.58, so the product may exceed 1. A master volume set
// while muted is kept and comes out on unmuting. Each command here writes one level, and building
// the player writes none.
TEST_F(Player, VolumeCommandsWriteTheEffectiveVolume) {
  auto player = start_player();
  const std::vector<std::pair<BgmCommand, float>> steps = {
      {bgm::SetMute{true}, 0.0f},
      {bgm::SetMasterVolume{0.5f}, 0.0f},
      {bgm::SetMute{false}, 0.5f},
      {bgm::UpdateSongVolumeAdjust{-20.0f}, 0.05f},
      {bgm::UpdateSongVolumeAdjust{10.0f}, 0.5f * 3.16228f},
      {bgm::UpdateSongVolumeAdjust{0.0f}, 0.5f},
      {bgm::SetMasterVolume{1.0f}, 1.0f},
  };
  std::vector<float> want;
  for (const auto& [command, volume] : steps) {
    player->handle(command);
    want.push_back(volume);
  }
  expect_volumes(fake->volumes(), want);
}

// A fade-out on the virtual clock.
class PlayerOnVirtualClock : public Player {
 protected:
  // Hides the base's function instead of overriding it; tests of this fixture get the virtual
  // clock because they call it by this type.
  std::unique_ptr<BgmPlayer> start_player() {
    return std::make_unique<BgmPlayer>(app.handle(), meter, fake->opener(), virtual_clock());
  }
};

TEST_F(PlayerOnVirtualClock, FadeOutStepsDownEvery50msThenClearsAndRestores) {
  auto player = start_player();
  player->handle(bgm::SetMasterVolume{0.8f});
  player->handle(play_of(track));
  // Counted after the play, which sets a volume of its own that is not part of the fade.
  const size_t before = fake->calls().size();
  player->handle(bgm::FadeOutStop{2.0f});
  const auto calls = fake->calls();
  std::vector<float> fade;
  // The last two calls are the clear and the restored volume. Adding 2 to i, not subtracting it
  // from the unsigned size, avoids a wrap on a short list.
  for (size_t i = before; i + 2 < calls.size(); ++i) {
    ASSERT_EQ(calls[i].op, "volume");
    fade.push_back(calls[i].value);
  }
  ASSERT_EQ(fade.size(), 40u);
  // 2 s in steps of 50 ms are 40 steps of 0.8 / 40 = 0.02, so the first level is 0.78 and the last
  // one 0.
  for (size_t i = 0; i < 40; ++i) EXPECT_NEAR(fade[i], 0.8f - 0.02f * (i + 1), 1e-5) << i;
  EXPECT_EQ(calls[calls.size() - 2].op, "clear");
  EXPECT_EQ(calls.back().op, "volume");
  EXPECT_FLOAT_EQ(calls.back().value, 0.8f);
}

// On time, a 1 s fade from 1 has 20 steps of 0.05. Waking 120 ms late, the wait until 50 ms ends
// at 170 ms, within the fourth step, so 0.95 is followed by 1 - 4 * 0.05 = 0.8. The next wait,
// until 200 ms, ends at 320 ms and gives 0.65. The wait until 950 ms ends at 1070 ms, past the
// fade's end, so the level goes to 0 and the sink is cleared then.
TEST_F(PlayerOnVirtualClock, LateWakeUpsSkipToTheStepThatIsDueAndTheFadeStillEndsOnTime) {
  using std::chrono::milliseconds;
  // How late each wake-up is, the levels set on the way down from 1, the clock when it clears.
  const std::vector<std::tuple<milliseconds, std::vector<float>, milliseconds>> cases = {
      {milliseconds(120), {0.95f, 0.8f, 0.65f, 0.5f, 0.35f, 0.2f, 0.05f, 0.0f}, milliseconds(1070)},
      {milliseconds(400), {0.95f, 0.5f, 0.05f, 0.0f}, milliseconds(1350)},
      {milliseconds(5000), {0.95f, 0.0f}, milliseconds(5050)},
  };
  for (const auto& [lateness, levels, cleared_at] : cases) {
    fake = std::make_shared<test::FakeAudio>();
    // The clock restarts at 0, so cleared_at counts from the start of this fade; the play before
    // it does not wait.
    waited = milliseconds(0);
    late = lateness;
    auto player = start_player();
    player->handle(play_of(track));
    const size_t before = fake->volumes().size();
    player->handle(bgm::FadeOutStop{1.0f});
    std::vector<float> fade = fake->volumes();
    fade.erase(fade.begin(), fade.begin() + static_cast<std::ptrdiff_t>(before));
    fade.pop_back();  // the set volume again once cleared
    expect_volumes(fade, levels);
    EXPECT_EQ(waited, cleared_at) << lateness.count();
    EXPECT_EQ(fake->ops().back(), "clear");
  }
}

TEST_F(Player, ShortAndNonsenseFadeOutsTakeOneStep) {
  for (const float secs : {0.0f, -1.0f, NAN}) {
    fake = std::make_shared<test::FakeAudio>();
    auto player = start_player();
    player->handle(bgm::SetMasterVolume{0.6f});
    player->handle(bgm::FadeOutStop{secs});
    // The set volume, one step straight to silence, and the set volume again. Nothing has been
    // played, yet the fade still goes through, since a sink exists.
    expect_volumes(fake->volumes(), {0.6f, 0.0f, 0.6f});
    EXPECT_EQ(fake->ops().back(), "clear") << secs;
  }
}

TEST_F(PlayerOnVirtualClock, AFadeOutLastsAMinuteAtMostAndThePlayAfterItIsHeard) {
  using std::chrono::milliseconds;
  // Lengths are held between one step of 50 ms and 60 s. 3e38 is finite but far too large for a
  // count of milliseconds, so a test for infinity alone would not do. NAN and negative infinity
  // take the shortest length.
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<std::pair<float, milliseconds>> cases = {
      {1e9f, milliseconds(60000)},  {inf, milliseconds(60000)}, {3e38f, milliseconds(60000)},
      {60.0f, milliseconds(60000)}, {2.0f, milliseconds(2000)}, {0.0f, milliseconds(50)},
      {-inf, milliseconds(50)},     {NAN, milliseconds(50)},
  };
  for (const auto& [secs, length] : cases) {
    fake = std::make_shared<test::FakeAudio>();
    waited = milliseconds(0);
    auto player = start_player();
    player->handle(play_of(track));
    // The virtual clock throws once it passes 61 s, so a missing limit shows up here instead of as
    // an endless loop.
    ASSERT_NO_THROW(player->handle(bgm::FadeOutStop{secs})) << secs;
    EXPECT_EQ(waited, length) << secs;
    player->handle(play_of(track));
    ASSERT_TRUE(fake->playing()) << secs;
    const auto heard = test::drain(*fake->playing(), 5000);
    ASSERT_EQ(heard.size(), 2000u) << secs;
    // Master volume 1 at 0 dB. A fade that left its last level standing would play the next track
    // at 0.
    EXPECT_EQ(fake->volumes().back(), 1.0f) << secs;
  }
}

// Gains are limited to 60 dB either way: 10^(60/20) = 1000 and 10^(-60/20) = 0.001. Both ways to
// set a gain, the adjust command and a play, are checked for each value.
TEST_F(Player, SongGainsStayFiniteWithinSixtyDecibels) {
  const float inf = std::numeric_limits<float>::infinity();  // what a volumeDb of 1e308 becomes
  const std::vector<std::pair<float, float>> cases = {
      {inf, 1000.0f}, {1e30f, 1000.0f}, {60.0f, 1000.0f}, {10.0f, 3.16228f}, {0.0f, 1.0f},
      {-20.0f, 0.1f}, {-60.0f, 0.001f}, {-1e30f, 0.001f}, {-inf, 0.001f},
  };
  auto player = start_player();
  for (const auto& [db, factor] : cases) {
    player->handle(bgm::UpdateSongVolumeAdjust{db});
    const float adjusted = fake->volumes().back();
    player->handle(play_of(track, db));
    const float played = fake->volumes().back();
    for (const float got : {adjusted, played}) {
      EXPECT_TRUE(std::isfinite(got)) << db;
      // The tolerance scales with the factor: a fixed 1e-4 would be a tenth of 0.001, and tighter
      // than float rounding near 1000 may allow.
      EXPECT_NEAR(got, factor, factor * 1e-4f) << db;
    }
  }
}

TEST_F(Player, AMasterVolumeOutsideZeroToOneIsClamped) {
  auto player = start_player();
  for (const float volume : {5.0f, -1.0f, std::numeric_limits<float>::infinity()}) {
    player->handle(bgm::SetMasterVolume{volume});
  }
  expect_volumes(fake->volumes(), {1.0f, 0.0f, 1.0f});
}

TEST_F(Player, AMutedFadeOutStaysSilentThroughout) {
  auto player = start_player();
  player->handle(bgm::SetMute{true});
  player->handle(bgm::FadeOutStop{0.2f});
  // Six writes: the mute, four steps of 50 ms for 0.2 s, and the volume put back after clearing,
  // which is still the muted one.
  expect_volumes(fake->volumes(), {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
}

TEST_F(Player, PlayBuildsTheChainAtTheSetVolume) {
  auto player = start_player();
  player->handle(bgm::Stop{});
  player->handle(bgm::SetMasterVolume{0.3f});
  player->handle(play_of(track, -20.0f));
  // The first clear comes from Stop, the second from the play, which empties the sink before it
  // appends.
  EXPECT_EQ(fake->ops(), (Ops{"open 1", "sink 1", "clear", "clear", "append", "play"}));
  // 0.3 * 10^(-20/20) = 0.03.
  EXPECT_NEAR(fake->volumes().back(), 0.03f, 1e-6);
  ASSERT_TRUE(fake->playing());
  EXPECT_EQ(test::drain(*fake->playing(), 5000).size(), 2000u);
  EXPECT_TRUE(play_errors().empty());
}

TEST_F(Player, AFailedPlayStopsTheTrackReopensTheOutputAndReports) {
  auto player = start_player();
  player->handle(play_of(track));
  const std::string missing = dir.file("missing.mp3");
  player->handle(play_of(missing, -20.0f));
  // The old track is cleared first. The new output is opened before the old one closes, and the
  // old sink goes last, after its replacement exists.
  EXPECT_EQ(fake->ops(), (Ops{"open 1", "sink 1", "clear", "append", "play", "clear", "open 2", "close output 1",
                              "sink 2", "close sink 1"}));
  EXPECT_EQ(fake->playing(), nullptr);
  EXPECT_EQ(play_errors(), (std::vector<nlohmann::json>{{{"path", missing}}}));
  // The per-song gain of the failed Play stays in effect.
  player->handle(bgm::SetMasterVolume{1.0f});
  EXPECT_NEAR(fake->volumes().back(), 0.1f, 1e-6);
}

TEST_F(Player, WithoutADevicePlayTriesTwiceAndADeviceFoundLaterPlays) {
  // One failure for the player's construction and two for the tries of the first play. That play
  // reports a single error although it tried twice.
  fake->fail_next_opens(3);
  auto player = start_player();
  player->handle(bgm::Stop{});
  player->handle(bgm::FadeOutStop{100.0f});  // no sink: returns at once
  player->handle(bgm::SetMasterVolume{0.5f});
  player->handle(play_of(track));
  EXPECT_EQ(fake->ops(), (Ops{"open failed", "open failed", "open failed"}));
  EXPECT_EQ(play_errors().size(), 1u);
  player->handle(play_of(track));
  EXPECT_EQ(fake->ops(),
            (Ops{"open failed", "open failed", "open failed", "open 1", "sink 1", "clear", "append", "play"}));
  // The volume set without a sink is remembered and written once, by the play that finds a device.
  expect_volumes(fake->volumes(), {0.5f});
  EXPECT_EQ(play_errors().size(), 1u);
}

TEST_F(Player, BadPlaysAreReportedAndThePlayerCarriesOn) {
  auto player = start_player();
  // NAN, infinity and negative numbers in the second and third fields; each such play must give
  // one error and leave the player usable.
  const std::vector<bgm::Play> bad = {
      {track, -1.0, 0.0f, 0.0f, false},    {track, NAN, 0.0f, 0.0f, false},  {track, INFINITY, 0.0f, 0.0f, true},
      {track, 0.0, INFINITY, 0.0f, false}, {track, 0.0, -2.0f, 0.0f, false},
  };
  for (const auto& play : bad) player->handle(play);
  EXPECT_EQ(play_errors().size(), bad.size());
  player->handle(bgm::Play{track, 0.5, 0.2f, 1000.0f, true});  // a huge gain plays all the same
  ASSERT_TRUE(fake->playing());
  // The file has 2000 frames, so 3000 can come out only if the track starts over, as the final
  // true asks.
  EXPECT_EQ(test::drain(*fake->playing(), 3000).size(), 3000u);
  EXPECT_EQ(play_errors().size(), bad.size());
}

// Through the channel on the player's own thread.
class PlayerThread : public Player {
 protected:
  void run(const std::vector<BgmCommand>& commands) {
    auto [tx, rx] = audio::BgmChannel::create();
    std::thread thread(audio::bgm_player_thread, std::move(rx), app.handle(), meter, fake->opener(), virtual_clock());
    for (const auto& command : commands) tx.send(command);
    tx = audio::BgmSender();  // the last sender gone: the thread ends
    // Joining before the checks means the thread has made its last device call, closing the sink
    // and the output included, and no longer touches the virtual clock.
    thread.join();
  }
};

TEST_F(PlayerThread, CommandsQueuedDuringAFadeOutApplyAfterIt) {
  run({bgm::FadeOutStop{0.5f}, bgm::SetMute{true}, play_of(track)});
  // The fade's ten steps of 0.1 run down undisturbed although the mute is already queued. Then
  // come the restored 1.0, the mute's 0, and the 0 that the play writes while muted.
  expect_volumes(fake->volumes(), {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f, 1.0f, 0.0f, 0.0f});
  EXPECT_EQ(fake->ops(),
            (Ops{"open 1", "sink 1", "clear", "clear", "append", "play", "close sink 1", "close output 1"}));
}

// All 101 levels must arrive, one write for each command: a player that merged queued volume
// commands into the latest would fail on the count.
TEST_F(PlayerThread, ABurstIsHandledInOrder) {
  std::vector<BgmCommand> burst;
  std::vector<float> want;
  for (int i = 0; i <= 100; ++i) {
    burst.push_back(bgm::SetMasterVolume{static_cast<float>(i) / 100.0f});
    want.push_back(static_cast<float>(i) / 100.0f);
  }
  run(burst);
  expect_volumes(fake->volumes(), want);
}

}  // namespace
