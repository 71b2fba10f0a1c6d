#pragma once

namespace shell {

// What each page may call. The shell decides shell operations from it; the
// program's own commands of the local page bypass it.
struct GrantAuthority {
  bool program_commands_looked_up = false;
};

}  // namespace shell
