#pragma once

#include <string>

#include "shell/acl/scope_table.hpp"
#include "shell/config/package_details.hpp"
#include "shell/services/clipboard_backend.hpp"
#include "shell/services/credential_store.hpp"
#include "shell/services/dialog_backend.hpp"
#include "shell/services/event_registry.hpp"
#include "shell/services/fs_service.hpp"
#include "shell/services/opener_backend.hpp"
#include "shell/services/page_events.hpp"
#include "shell/services/store_files.hpp"
#include "shell/services/window_backend.hpp"
#include "shell/services/window_state_backend.hpp"

namespace shell {

// What the service operations work on: the platform's backends and the
// shell's own service state. Owned by the running shell, which outlives
// every call; a test fills in only what its operations use.
struct ServiceHost {
  const PackageDetails* package = nullptr;
  std::string identifier{};
  const ScopeTable* scopes = nullptr;
  StoreFiles* stores = nullptr;
  FsAccess* fs_access = nullptr;
  EventRegistry* events = nullptr;
  PageEvents* page_events = nullptr;
  WindowBackend* windows = nullptr;
  WindowStateBackend* window_states = nullptr;
  DialogBackend* dialogs = nullptr;
  OpenerBackend* opener = nullptr;
  CredentialStore* credentials = nullptr;
  ClipboardBackend* clipboard = nullptr;
};

}  // namespace shell
