#pragma once

namespace core {

// The start-up routine: the chat channel, the shell with its hooks and
// router, the application context (built on its own thread), then the UI
// loop until the last window has gone.
void run();

}  // namespace core
