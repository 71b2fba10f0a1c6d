#pragma once

#include "shell/command_call.hpp"

namespace core {

// The program's command router: finds the command by exact name, reads its
// arguments and answers the call. Returns false only for an unknown name.
bool command_router(shell::CommandCall& call);

}  // namespace core
