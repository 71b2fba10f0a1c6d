#pragma once

namespace audio {

// How much sound the PulseAudio server holds for the music stream. SDL asks
// PulseAudio for a buffer of one callback period (21 ms), so the stream ran
// dry whenever a busy machine woke the server or the callback a little late;
// this much carries it over such a wake-up, and it is what a scene switch
// waits for before the new music is heard.
inline constexpr int SOUND_SERVER_LATENCY_MS = 80;

// Tells libpulse (through PULSE_LATENCY_MSEC, the only way SDL leaves open)
// to give the streams of this process SOUND_SERVER_LATENCY_MS, unless the
// user set a latency of their own. Changes the environment, so it runs on
// the main thread before any other thread starts.
void prefer_sound_server_latency();

}  // namespace audio
