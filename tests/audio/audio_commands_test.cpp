/*
 * Drives the audio commands through the command router and checks both their answers and what
 * reaches the player's channel. The fixture puts the sending end into the app's managed state and
 * keeps the receiving end, so a test reads the queue itself. Tests that compare queued commands
 * must receive each one they cause, or the next comparison sees a leftover.
 */
#include <gtest/gtest.h>

#include <optional>

#include "audio/bgm_state.hpp"
#include "core/command_router.hpp"
#include "support/recording_reply.hpp"
#include "support/test_app.hpp"

namespace {

using audio::BgmCommand;
namespace bgm = audio::bgm;

// The music commands through the router, with the player's end of the
// channel held by the test.
class AudioCommands : public ::testing::Test {
 protected:
  // The managed state takes the sender and the fixture the receiver. The local rx hides the
  // member, so this-> is needed to reach it.
  AudioCommands() {
    auto [tx, rx] = audio::BgmChannel::create();
    app.handle().manage(std::make_shared<audio::BgmState>(audio::BgmState{std::move(tx)}));
    this->rx.emplace(std::move(rx));
  }

  // Uses EXPECT because ASSERT cannot stand in a function that returns a value; without an answer
  // the test fails but goes on with a default one.
  test::Answer call(const std::string& name, const nlohmann::json& args) {
    test::AnswerBox box;
    shell::CommandCall call{name, args, "main", app.handle(), box.reply()};
    EXPECT_TRUE(core::command_router(call)) << name;
    auto answer = box.wait();
    EXPECT_TRUE(answer) << name;
    return answer.value_or(test::Answer{});
  }

  // The next queued command; a marker sent now shows whether anything came before it.
  BgmCommand next_after_marker() {
    app.handle().state<audio::BgmState>()->tx.send(bgm::Stop{});
    return *rx->recv();
  }

  test::TestApp app;
  std::optional<audio::BgmReceiver> rx;
};

TEST_F(AudioCommands, EachCommandQueuesItsRequestAndAnswersNull) {
  // The whole numbers 2 and -6 check that integers are accepted for fractional arguments.
  const std::vector<std::tuple<std::string, nlohmann::json, BgmCommand>> cases = {
      {"play_bgm",
       {{"path", "/m/a.mp3"}, {"startSecs", 12.5}, {"fadeInSecs", 2}, {"volumeDb", -6}, {"repeatOne", true}},
       bgm::Play{"/m/a.mp3", 12.5, 2.0f, -6.0f, true}},
      {"stop_bgm", nlohmann::json::object(), bgm::Stop{}},
      {"fade_out_stop", {{"fadeOutSecs", 3.5}}, bgm::FadeOutStop{3.5f}},
      {"set_master_mute", {{"isMuted", true}}, bgm::SetMute{true}},
      {"update_song_volume_adjust", {{"volumeDb", 4.5}}, bgm::UpdateSongVolumeAdjust{4.5f}},
      // The page's own `state` key is ignored; the shell supplies it.
      {"stop_bgm", {{"state", "junk"}}, bgm::Stop{}},
  };
  for (const auto& [name, args, expected] : cases) {
    const test::Answer answer = call(name, args);
    EXPECT_TRUE(answer.ok) << name << ": " << answer.error;
    EXPECT_TRUE(answer.value.is_null()) << name;
    EXPECT_EQ(*rx->recv(), expected) << name;
  }
}

TEST_F(AudioCommands, MasterVolumeIsAClampedFraction) {
  // The percentage is divided by 100 and held within 0 to 1: 33.3 gives 0.333 and 150 gives 1.
  // 1e39 lies beyond the largest float, about 3.4e38, and must still end at the bound.
  const std::vector<std::pair<nlohmann::json, float>> cases = {{50, 0.5f},     {150, 1.0f},  {-20, 0.0f},  {0, 0.0f},
                                                               {33.3, 0.333f}, {1e39, 1.0f}, {-1e39, 0.0f}};
  for (const auto& [percent, fraction] : cases) {
    EXPECT_TRUE(call("set_master_volume", {{"volumePercent", percent}}).ok);
    EXPECT_EQ(*rx->recv(), BgmCommand(bgm::SetMasterVolume{fraction})) << percent;
  }
}

TEST_F(AudioCommands, ArgumentErrorsQueueNothing) {
  // The first two cases have several faults, and the error names the earliest argument: path
  // before startSecs, and startSecs before the missing fadeInSecs.
  const std::vector<std::tuple<std::string, nlohmann::json, std::string>> cases = {
      {"play_bgm",
       {{"fadeInSecs", 0}},
       "invalid args `path` for command `play_bgm`: command play_bgm missing required key path"},
      {"play_bgm",
       {{"path", "a.mp3"}, {"startSecs", "12"}},
       "invalid args `startSecs` for command `play_bgm`: invalid type: string \"12\", expected f64"},
      {"play_bgm",
       {{"path", "a"}, {"startSecs", 0}, {"fadeInSecs", 0}, {"volumeDb", 0}, {"repeatOne", 0}},
       "invalid args `repeatOne` for command `play_bgm`: invalid type: integer `0`, expected a boolean"},
      {"set_master_mute",
       {{"isMuted", 1}},
       "invalid args `isMuted` for command `set_master_mute`: invalid type: integer `1`, expected a boolean"},
      {"fade_out_stop", nlohmann::json::object(),
       "invalid args `fadeOutSecs` for command `fade_out_stop`: command fade_out_stop missing required key "
       "fadeOutSecs"},
  };
  for (const auto& [name, args, error] : cases) {
    const test::Answer answer = call(name, args);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, error);
    // No case may use stop_bgm: a command queued by mistake would equal the marker and go
    // unnoticed.
    EXPECT_EQ(next_after_marker(), BgmCommand(bgm::Stop{})) << name;
  }
}

TEST_F(AudioCommands, ABurstArrivesInOrder) {
  // Nothing is received until all 101 calls are answered, so the channel must hold them all
  // without blocking or dropping any.
  for (int i = 0; i <= 100; ++i) ASSERT_TRUE(call("set_master_volume", {{"volumePercent", 100 - i}}).ok);
  for (int i = 0; i <= 100; ++i) {
    EXPECT_EQ(*rx->recv(), BgmCommand(bgm::SetMasterVolume{static_cast<float>(100 - i) / 100.0f}));
  }
}

TEST_F(AudioCommands, AnswerNullOnceThePlayerHasEnded) {
  // Destroying the receiver stands for the player's end; the commands then have nowhere to go, yet
  // must not answer an error.
  rx.reset();
  for (const auto& [name, args] : std::vector<std::pair<std::string, nlohmann::json>>{
           {"play_bgm", {{"path", "x"}, {"startSecs", 0}, {"fadeInSecs", 0}, {"volumeDb", 0}, {"repeatOne", false}}},
           {"set_master_mute", {{"isMuted", false}}}}) {
    const test::Answer answer = call(name, args);
    EXPECT_TRUE(answer.ok && answer.value.is_null()) << name;
  }
}

TEST_F(AudioCommands, MetadataOfAMissingFileIsTheDefaults) {
  // A file that cannot be found is answered with defaults, while a path of the wrong type is still
  // an error.
  const test::Answer answer = call("read_audio_metadata", {{"path", "/no/such/file.mp3"}});
  ASSERT_TRUE(answer.ok);
  EXPECT_EQ(answer.value, nlohmann::json({{"title", nullptr}, {"artist", nullptr}, {"duration_secs", 0.0}}));
  EXPECT_EQ(call("read_audio_metadata", {{"path", 7}}).error,
            "invalid args `path` for command `read_audio_metadata`: invalid type: integer `7`, expected a string");
}

}  // namespace
