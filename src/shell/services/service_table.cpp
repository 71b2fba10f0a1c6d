/*
 * Joins the services' entry lists into one table, built on first use and unchanged afterwards,
 * which both the lookup and the page's list of operations read. The pointers handed out by the
 * lookup point into that static table, so a queued job can keep one. The list order matters, since
 * a linear search takes the first match.
 */
#include "shell/services/service_table.hpp"

#include <vector>

#include "shell/services/service_modules.hpp"

namespace shell {
namespace {

// Every service contributes its own entries.
std::vector<ServiceEntry> assemble_table() {
  std::vector<ServiceEntry> table;
  for (std::span<const ServiceEntry> service :
       {app_service_entries(), path_service_entries(), event_service_entries(), window_service_entries(),
        window_state_service_entries(), store_service_entries(), fs_service_entries(), dialog_service_entries(),
        opener_service_entries(), credentials_service_entries(), clipboard_service_entries(),
        unsupported_service_entries()}) {
    table.insert(table.end(), service.begin(), service.end());
  }
  return table;
}

}  // namespace

std::span<const ServiceEntry> service_table() {
  static const std::vector<ServiceEntry> table = assemble_table();
  return table;
}

const ServiceEntry* find_service_op(std::string_view service, std::string_view op) {
  for (const auto& entry : service_table()) {
    if (entry.service == service && entry.op == op) return &entry;
  }
  return nullptr;
}

nlohmann::json service_ops() {
  nlohmann::json ops = nlohmann::json::object();
  for (const auto& entry : service_table()) {
    auto& list = ops[std::string(entry.service)];
    // operator[] adds null for a service met the first time, so its array starts here.
    if (list.is_null()) list = nlohmann::json::array();
    list.push_back(entry.op);
  }
  return ops;
}

}  // namespace shell
