#pragma once

#include "shell/services/service_call.hpp"
#include "shell/services/store_files.hpp"

namespace shell {

// The store operations: load, get, set, has, delete, clear, reset, keys,
// values, entries, length, reload, save, get_store; each names its store
// file with `path`. Runs on the UI thread.
CommandResult handle_store_call(StoreFiles& stores, const ServiceCall& call);

}  // namespace shell
