#pragma once

#include <span>

#include "shell/services/service_entry.hpp"

namespace shell {

// Each service's entries of the service table, in the order the page object
// lists them.
std::span<const ServiceEntry> app_service_entries();
std::span<const ServiceEntry> path_service_entries();
std::span<const ServiceEntry> event_service_entries();
std::span<const ServiceEntry> window_service_entries();
std::span<const ServiceEntry> window_state_service_entries();
std::span<const ServiceEntry> store_service_entries();
std::span<const ServiceEntry> fs_service_entries();
std::span<const ServiceEntry> dialog_service_entries();
std::span<const ServiceEntry> opener_service_entries();
std::span<const ServiceEntry> credentials_service_entries();
std::span<const ServiceEntry> clipboard_service_entries();
std::span<const ServiceEntry> unsupported_service_entries();

}  // namespace shell
