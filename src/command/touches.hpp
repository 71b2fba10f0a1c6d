#pragma once

namespace command {

// What a command or service operation reaches beyond the process's own
// memory, declared beside it in its table. Where it may run follows: the UI
// thread serves the windows and never waits on a file, a server or another
// program.
enum class Touches : unsigned {
  memory = 0,                // only the process's own state: queues work, emits events
  desktop = 1u << 0,         // windows, dialogs, the clipboard, the keyboard: GTK and X calls
  processes = 1u << 1,       // the kernel's process table (/proc): no device and no wait
  disk = 1u << 2,            // files and folders
  local_programs = 1u << 3,  // other programs: the key ring over D-Bus, the desktop's launchers
  network = 1u << 4,         // remote servers, for as long as they take
};

constexpr Touches operator|(Touches a, Touches b) {
  return static_cast<Touches>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Whether `touches` includes any of `what`.
constexpr bool reaches(Touches touches, Touches what) {
  return (static_cast<unsigned>(touches) & static_cast<unsigned>(what)) != 0;
}

// What may keep a thread waiting: never on the UI thread.
inline constexpr Touches kWaitsOutside = Touches::disk | Touches::local_programs | Touches::network;

}  // namespace command
