#include <gtest/gtest.h>

#include <vector>

#include "chat/fake_window_host.hpp"
#include "chat/published_messages.hpp"
#include "core/command_router.hpp"
#include "shell/services/fs_service.hpp"
#include "shell/services/service_router.hpp"
#include "support/hang_guard.hpp"
#include "support/recording_reply.hpp"

namespace {

constexpr int kRestarts = 500;

// Asks the file service whether a picked folder exists and waits for the
// answer, at most `bound_ms`.
std::optional<test::Answer> ask_exists(const shell::AppHandle& app, const std::filesystem::path& folder, int bound_ms) {
  shell::ScopeTable scopes;
  shell::FsAccess access(scopes);
  access.remember_pick(folder);
  test::AnswerBox exists;
  shell::ServiceCall call;
  call.key = "shell:fs|exists";
  call.service = "fs";
  call.op = "exists";
  call.args = {{"path", folder.string()}};
  call.window_label = "main";
  call.caller = {true, "tandrel://localhost/"};
  call.app = app;
  call.reply = exists.reply();
  const shell::ServiceHost host{.fs_access = &access};
  shell::route_service_call(host, std::move(call));
  return exists.wait(bound_ms);
}

void call(const shell::AppHandle& app, std::string name, nlohmann::json args, test::AnswerBox& box) {
  shell::CommandCall command{std::move(name), std::move(args), "main", app, box.reply()};
  ASSERT_TRUE(core::command_router(command));
}

// Each restart of the chat monitor pauses before it builds; the pauses are
// timers, so the job lane keeps answering file calls while hundreds of
// restarts wait.
TEST(MonitorRestarts, LeaveTheFileServiceServed) {
  test::TestApp& app = test::lasting_app();  // a start's task may drop the last handle
  const auto windows = std::make_shared<test::FakeWindowHost>();
  app.core->windows = windows;
  std::vector<test::AnswerBox> answers(2 * kRestarts);
  for (int i = 0; i < kRestarts; ++i) {
    call(app.handle(), "start_chat_monitor", {{"videoId", "dQw4w9WgXcQ"}}, answers[2 * i]);
    call(app.handle(), "stop_chat_monitor", nlohmann::json::object(), answers[2 * i + 1]);
  }

  // Far more than a file call takes, far less than the restarts' pauses
  // would hold two threads for.
  const auto answer = ask_exists(app.handle(), std::filesystem::temp_directory_path(), 10'000);
  ASSERT_TRUE(answer) << "shell:fs|exists is not answered while the monitor restarts";
  EXPECT_TRUE(answer->ok) << answer->error;
  EXPECT_EQ(answer->value, true);

  for (auto& box : answers) {
    const auto done = box.wait(60'000);
    ASSERT_TRUE(done) << "a start or stop was not answered";
    EXPECT_TRUE(done->ok) << done->error;
  }
  // A start and the stop sent right after it run on different run-time
  // threads, so the start may take its turn after the stop and build; one
  // more stop, once every start has ended, closes what it built.
  test::AnswerBox last_stop;
  call(app.handle(), "stop_chat_monitor", nlohmann::json::object(), last_stop);
  ASSERT_TRUE(last_stop.wait(10'000));
  windows->settle();
  EXPECT_FALSE(windows->log().windows.contains("youtube-chat-monitor")) << "the last stop left a window";
}

}  // namespace
