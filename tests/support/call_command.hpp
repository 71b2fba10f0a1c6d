#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "support/recording_reply.hpp"
#include "support/test_app.hpp"

namespace test {

// Routes one command call from the main window and waits for its answer;
// a name the router does not know, or no answer in time, fails the test.
Answer call_command(TestApp& app, std::string name, nlohmann::json args);

}  // namespace test
