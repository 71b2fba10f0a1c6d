#pragma once

#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/services/service_entry.hpp"

namespace shell {

// Every shell service operation a page can call.
std::span<const ServiceEntry> service_table();

// The entry of exactly this service and operation, or nullptr.
const ServiceEntry* find_service_op(std::string_view service, std::string_view op);

// The table's operations by service, in table order, as the page object's
// script takes them: {"app": ["name", ...], ...}.
nlohmann::json service_ops();

}  // namespace shell
