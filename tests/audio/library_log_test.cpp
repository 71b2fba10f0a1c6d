/*
 * Provokes one complaint from ALSA and one from SDL once the logs are routed, and checks that each
 * text reaches GLib's log while stderr stays empty. The handler collects messages in a vector that
 * the test owns, and any_holds searches it for the expected part.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <glib.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/library_log.hpp"

namespace {

void keep_message(const gchar*, GLogLevelFlags level, const gchar* message, gpointer kept) {
  // Only debug messages are kept, so a complaint logged at another level would count as missing.
  if (level & G_LOG_LEVEL_DEBUG) static_cast<std::vector<std::string>*>(kept)->push_back(message);
}

bool any_holds(const std::vector<std::string>& messages, const std::string& part) {
  for (const auto& m : messages) {
    if (m.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(LibraryLog, SoundLibraryComplaintsGoToTheDebugLogNotStderr) {
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"Unknown PCM tandrel_no_such_pcm",
       [] {
         snd_pcm_t* pcm = nullptr;
         EXPECT_LT(snd_pcm_open(&pcm, "tandrel_no_such_pcm", SND_PCM_STREAM_PLAYBACK, 0), 0);
       }},
      {"no audio device here", [] { SDL_LogCritical(SDL_LOG_CATEGORY_AUDIO, "no audio device here"); }},
  };
  std::vector<std::string> kept;
  const guint handler = g_log_set_handler("tandrel-audio", G_LOG_LEVEL_MASK, keep_message, &kept);
  audio::route_library_logs();
  for (const auto& [message, complain] : cases) {
    testing::internal::CaptureStderr();
    complain();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << message;
    EXPECT_TRUE(any_holds(kept, message)) << message;
  }
  // The handler holds a pointer to the local vector, so it must be removed before the test
  // returns.
  g_log_remove_handler("tandrel-audio", handler);
}

}  // namespace
