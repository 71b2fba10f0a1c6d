#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shell/services/service_entry.hpp"

namespace shell {

// Every shell service operation a page can call.
std::span<const ServiceEntry> service_table();

// The entry of exactly this service and operation, or nullptr.
const ServiceEntry* find_service_op(std::string_view service, std::string_view op);

// The table's operations by service, as the page object's script reads
// them: {"app": ["name", ...], ...}.
std::string service_ops_json();

}  // namespace shell
