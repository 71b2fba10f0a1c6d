/*
 * Turns the router's reply into a return value: the call carries the box's reply, and a missing
 * answer is returned as an empty Answer.
 */
#include "support/call_command.hpp"

#include <gtest/gtest.h>

#include "core/command_router.hpp"

namespace test {

Answer call_command(TestApp& app, std::string name, nlohmann::json args) {
  AnswerBox box;
  shell::CommandCall call{std::move(name), std::move(args), "main", app.handle(), box.reply()};
  EXPECT_TRUE(core::command_router(call)) << call.name;
  auto answer = box.wait();
  EXPECT_TRUE(answer) << "no answer";
  return answer.value_or(Answer{});
}

}  // namespace test
