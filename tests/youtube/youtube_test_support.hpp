#pragma once

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "youtube/http_get.hpp"

namespace ytest {

// A page of tests/fixtures/youtube.
inline std::string read_fixture(const std::string& name) {
  std::ifstream in(std::string(YOUTUBE_FIXTURES_DIR) + "/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program's settings with bounds short enough that a failing test ends
// in seconds instead of minutes.
inline youtube::HttpClientSettings test_settings() {
  youtube::HttpClientSettings settings;
  settings.limits.connect_timeout = std::chrono::seconds(5);
  settings.limits.stall_time = std::chrono::seconds(5);
  settings.limits.total_timeout = std::chrono::seconds(10);
  return settings;
}

}  // namespace ytest
