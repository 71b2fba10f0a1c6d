#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/audio_output.hpp"

namespace test {

// One operation on a fake output or sink, in the order the player made them.
struct AudioCall {
  std::string op;      // "open N", "open failed", "sink N", "close output N", "close sink N",
                       // "append", "volume", "play", "clear", "rest"
  float value = 0.0f;  // the factor of "volume"
};

// Outputs and sinks that record what the player does to them, for any thread.
class FakeAudio : public std::enable_shared_from_this<FakeAudio> {
 public:
  // The next n opens find no device.
  void fail_next_opens(int n);
  audio::OutputOpener opener();

  std::vector<AudioCall> calls();
  std::vector<std::string> ops();  // calls without "volume"
  std::vector<float> volumes();    // the factors of the "volume" calls
  // The source last appended to the live sink and not cleared since; only
  // while no player thread runs.
  audio::SampleSource* playing();

 private:
  friend class FakeOutput;
  friend class FakeSink;
  void record(std::string op, float value = 0.0f);

  std::mutex mutex_;
  std::vector<AudioCall> calls_;
  int failures_left_ = 0;
  int opened_ = 0;
  class FakeSink* live_sink_ = nullptr;
};

}  // namespace test
