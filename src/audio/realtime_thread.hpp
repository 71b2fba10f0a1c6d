#pragma once

#include <sys/types.h>

namespace audio {

// The real-time priority asked for the threads that hand sound to the
// server: low, below a sound server's own, yet above every ordinary program.
inline constexpr int REALTIME_PRIORITY = 3;
// The player thread's, one below: it decodes ahead and times the fade steps,
// and gives way to the callback.
inline constexpr int PLAYER_REALTIME_PRIORITY = REALTIME_PRIORITY - 1;

// How a thread may be made real-time: by the scheduler alone, or also
// through RealtimeKit, which bounds the real-time CPU time of the whole
// process (a thread that may decode for long, such as the player thread
// opening a long track, must never run under that bound).
enum class RealtimeWay { direct_only, direct_or_rtkit };

// Asks that the thread `tid` of this process (and libpulse's event-loop
// threads) run under SCHED_RR at `priority`, the way desktop audio
// programs do: directly where the process may (root, RLIMIT_RTPRIO), else
// through RealtimeKit on the system bus. Carries on quietly when neither
// grants it. Runs on a thread of its own, so no caller waits on the bus.
void ask_realtime_in_background(pid_t tid, int priority = REALTIME_PRIORITY,
                                RealtimeWay way = RealtimeWay::direct_or_rtkit);

}  // namespace audio
