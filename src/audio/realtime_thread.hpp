#pragma once

#include <sys/types.h>

namespace audio {

// The real-time priority asked for the threads that hand sound to the
// server: low, below a sound server's own, yet above every ordinary program.
inline constexpr int REALTIME_PRIORITY = 3;

// Asks that the thread `tid` of this process and libpulse's event-loop
// threads run under SCHED_RR at REALTIME_PRIORITY, the way desktop audio
// programs do: directly where the process may (root, RLIMIT_RTPRIO), else
// through RealtimeKit on the system bus. Carries on quietly when neither
// grants it. Runs on a thread of its own, so no caller waits on the bus.
void ask_realtime_in_background(pid_t tid);

}  // namespace audio
