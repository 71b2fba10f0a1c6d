/*
 * Sends the messages of ALSA and SDL to GLib's log at debug level, under one domain, once
 * route_library_logs has installed the two callbacks.
 */
#include "audio/library_log.hpp"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <glib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace audio {
namespace {

constexpr const char* kLogDomain = "tandrel-audio";

// Runs on whichever thread ALSA reports from; one message, cut at 512 bytes.
void alsa_to_log(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  // With err at zero both the colon and the error text are empty.
  g_log(kLogDomain, G_LOG_LEVEL_DEBUG, "ALSA %s:%d (%s) %s%s%s", file, line, function, text, err ? ": " : "",
        err ? snd_strerror(err) : "");
}

void sdl_to_log(void*, int category, SDL_LogPriority priority, const char* message) {
  g_log(kLogDomain, G_LOG_LEVEL_DEBUG, "SDL [%d/%d] %s", category, static_cast<int>(priority), message);
}

}  // namespace

void route_library_logs() {
  // Both handlers are process-wide, so repeated or concurrent calls install them once, and a
  // concurrent caller returns only after that is done.
  static std::once_flag once;
  std::call_once(once, [] {
    snd_lib_error_set_handler(alsa_to_log);
    SDL_LogSetOutputFunction(sdl_to_log, nullptr);
  });
}

}  // namespace audio
