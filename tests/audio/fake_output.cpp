/*
 * Plays the part of a sound device and writes down what is asked of it. The opener from FakeAudio
 * makes a FakeOutput, which makes a FakeSink; both share ownership of the FakeAudio and add to its
 * one list of calls under its mutex. An output and its sink carry the same number, counted from 1,
 * so a test can tell a reopened device from the first.
 */
#include "fake_output.hpp"

namespace test {

class FakeSink final : public audio::AudioSink {
 public:
  FakeSink(std::shared_ptr<FakeAudio> audio, int id) : audio_(std::move(audio)), id_(id) {
    std::lock_guard lock(audio_->mutex_);
    // The newest sink becomes the one that playing() looks at.
    audio_->live_sink_ = this;
  }
  ~FakeSink() override {
    // record takes the same mutex, so it has to come before the lock below.
    audio_->record("close sink " + std::to_string(id_));
    std::lock_guard lock(audio_->mutex_);
    // On a reopen the new sink exists before the old one goes, so the old one must not reset a
    // pointer that is no longer its own.
    if (audio_->live_sink_ == this) audio_->live_sink_ = nullptr;
  }
  bool append(std::unique_ptr<audio::SampleSource> source) override {
    audio_->record("append");
    queue_.push_back(std::move(source));
    return true;
  }
  void set_volume(float factor) override { audio_->record("volume", factor); }
  bool play() override {
    audio_->record("play");
    return true;
  }
  void clear() override {
    audio_->record("clear");
    queue_.clear();
  }
  // Nothing drains the queue here, so only a cleared sink rests.
  bool rest_if_idle() override {
    if (!queue_.empty()) return false;
    audio_->record("rest");
    return true;
  }
  bool refill() override {
    bool more = false;
    // refill stands left of ||, so a source is refilled even when an earlier one already answered
    // true.
    for (auto& source : queue_) more = source->refill() || more;
    return more;
  }
  // The pointer is borrowed: clear() or the end of the sink destroys the source behind it.
  audio::SampleSource* last() { return queue_.empty() ? nullptr : queue_.back().get(); }

 private:
  std::shared_ptr<FakeAudio> audio_;
  int id_;
  std::vector<std::unique_ptr<audio::SampleSource>> queue_;
};

class FakeOutput final : public audio::AudioOutput {
 public:
  FakeOutput(std::shared_ptr<FakeAudio> audio, int id) : audio_(std::move(audio)), id_(id) {}
  ~FakeOutput() override { audio_->record("close output " + std::to_string(id_)); }
  std::unique_ptr<audio::AudioSink> create_sink() override {
    audio_->record("sink " + std::to_string(id_));
    return std::make_unique<FakeSink>(audio_, id_);
  }

 private:
  std::shared_ptr<FakeAudio> audio_;
  int id_;
};

void FakeAudio::fail_next_opens(int n) {
  std::lock_guard lock(mutex_);
  failures_left_ = n;
}

audio::OutputOpener FakeAudio::opener() {
  // shared_from_this needs a FakeAudio held by a shared_ptr; the copy in the lambda keeps it alive
  // as long as the opener.
  return [self = shared_from_this()]() -> std::unique_ptr<audio::AudioOutput> {
    int id;
    {
      std::lock_guard lock(self->mutex_);
      if (self->failures_left_ > 0) {
        --self->failures_left_;
        self->calls_.push_back({"open failed"});
        return nullptr;
      }
      // Failed opens use up no number, so the first success after three failures is still "open
      // 1".
      id = ++self->opened_;
      self->calls_.push_back({"open " + std::to_string(id)});
    }
    return std::make_unique<FakeOutput>(self, id);
  };
}

void FakeAudio::record(std::string op, float value) {
  std::lock_guard lock(mutex_);
  calls_.push_back({std::move(op), value});
}

std::vector<AudioCall> FakeAudio::calls() {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<std::string> FakeAudio::ops() {
  std::vector<std::string> out;
  // calls() locks and hands back a copy, so the loop runs without holding the mutex.
  for (const auto& call : calls()) {
    if (call.op != "volume") out.push_back(call.op);
  }
  return out;
}

std::vector<float> FakeAudio::volumes() {
  std::vector<float> out;
  for (const auto& call : calls()) {
    if (call.op == "volume") out.push_back(call.value);
  }
  return out;
}

audio::SampleSource* FakeAudio::playing() {
  std::lock_guard lock(mutex_);
  // Null both without a live sink and with an empty queue, as after a clear.
  return live_sink_ ? live_sink_->last() : nullptr;
}

}  // namespace test
