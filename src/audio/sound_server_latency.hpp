#pragma once

namespace audio {

// How much sound the PulseAudio server holds for the music stream. SDL asks
// PulseAudio for a buffer of one callback period (21 ms), so the stream ran
// dry whenever a busy machine woke the server or the callback a little late;
// this much carries it over such a wake-up (at 80 ms a loaded machine still
// left gaps). A clear closes the stream (the server drops what it holds), so
// a stop is heard at once and a new track waits only for the server's half.
// The level bars and the position run this far ahead of what is heard.
inline constexpr int SOUND_SERVER_LATENCY_MS = 200;

// Tells libpulse (through PULSE_LATENCY_MSEC, the only way SDL leaves open)
// to give the streams of this process SOUND_SERVER_LATENCY_MS, unless the
// user set a latency of their own. Changes the environment, so it runs on
// the main thread before any other thread starts.
void prefer_sound_server_latency();

}  // namespace audio
