#include "audio/realtime_thread.hpp"

#include <gio/gio.h>
#include <sched.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace audio {
namespace {

// The name libpulse gives the thread of its threaded main loop, which wakes
// for every buffer the server asks for.
constexpr const char* kPulseLoopThread = "threaded-ml";
// RealtimeKit grants only processes that bound their real-time CPU time.
constexpr rlim_t kRealtimeCpuMicros = 200000;
constexpr int kBusTimeoutMs = 1000;

std::vector<pid_t> pulse_loop_threads() {
  std::vector<pid_t> out;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name == kPulseLoopThread) {
      try {
        out.push_back(static_cast<pid_t>(std::stol(task.path().filename().string())));
      } catch (const std::exception&) {
      }
    }
  }
  return out;
}

bool set_realtime_directly(pid_t tid, int priority) {
  sched_param param{};
  param.sched_priority = priority;
  return sched_setscheduler(tid, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0;
}

bool set_realtime_through_rtkit(GDBusConnection* bus, pid_t tid, int priority) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.RealtimeKit1", "/org/freedesktop/RealtimeKit1", "org.freedesktop.RealtimeKit1",
      "MakeThreadRealtime", g_variant_new("(tu)", static_cast<guint64>(tid), static_cast<guint32>(priority)), nullptr,
      G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr, &error);
  if (error) g_error_free(error);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

void ask_realtime(pid_t tid, int priority, RealtimeWay way) {
  std::vector<pid_t> threads = pulse_loop_threads();
  threads.push_back(tid);
  std::vector<pid_t> refused;
  for (const pid_t t : threads) {
    if (!set_realtime_directly(t, priority)) refused.push_back(t);
  }
  if (refused.empty() || way == RealtimeWay::direct_only) return;
  rlimit limit{};
  if (getrlimit(RLIMIT_RTTIME, &limit) != 0) return;
  if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > kRealtimeCpuMicros) {
    limit = {kRealtimeCpuMicros, kRealtimeCpuMicros};
    if (setrlimit(RLIMIT_RTTIME, &limit) != 0) return;
  }
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
  if (!bus) return;  // no system bus: the threads stay as they are
  for (const pid_t t : refused) set_realtime_through_rtkit(bus, t, priority);
  g_object_unref(bus);
}

}  // namespace

void ask_realtime_in_background(pid_t tid, int priority, RealtimeWay way) {
  try {
    std::thread([tid, priority, way] { ask_realtime(tid, priority, way); }).detach();
  } catch (const std::system_error&) {
    // No thread to ask from: the output plays at the ordinary priority.
  }
}

}  // namespace audio
