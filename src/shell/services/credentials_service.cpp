// The credential operations over the platform's protected storage. Each
// blocks on a round trip to the store, so they run on the job lane. No
// secret value is ever logged or put in an error text.
#include "shell/services/service_modules.hpp"

namespace shell {
namespace {

std::expected<std::string, std::string> credential_name(const ServiceArgs& args) {
  TANDREL_ARG(name, args.name("name"));
  if (name.empty()) return std::unexpected("a credential needs a name");
  return name;
}

std::string failure(std::string_view what, const std::string& name, const std::string& reason) {
  return "cannot " + std::string(what) + " credential `" + name + "`: " + reason;
}

CommandResult get(ServiceArgs& args) {
  TANDREL_ARG(name, credential_name(args));
  auto secret = args.host().credentials->read(name);
  if (!secret) return std::unexpected(failure("read", name, secret.error()));
  if (!*secret) return nullptr;
  return std::move(**secret);
}

CommandResult set(ServiceArgs& args) {
  TANDREL_ARG(name, credential_name(args));
  TANDREL_ARG(value, args.text("value"));
  if (auto stored = args.host().credentials->store(name, value); !stored) {
    return std::unexpected(failure("store", name, stored.error()));
  }
  return nullptr;
}

CommandResult erase(ServiceArgs& args) {
  TANDREL_ARG(name, credential_name(args));
  if (auto erased = args.host().credentials->erase(name); !erased) {
    return std::unexpected(failure("delete", name, erased.error()));
  }
  return nullptr;
}

// {name: value} of the entries under a prefix, read in one search instead of
// one round trip per entry.
CommandResult search(ServiceArgs& args) {
  TANDREL_ARG(prefix, args.name("prefix"));
  auto found = args.host().credentials->search(prefix);
  if (!found) return std::unexpected("cannot search credentials `" + prefix + "*`: " + found.error());
  nlohmann::json entries = nlohmann::json::object();
  for (auto& [name, value] : *found) entries[name] = std::move(value);
  return entries;
}

constexpr ServiceEntry kEntries[] = {
    {"credentials", "get", ServiceLane::jobs, Touches::local_programs, get},
    {"credentials", "set", ServiceLane::jobs, Touches::local_programs, set},
    {"credentials", "delete", ServiceLane::jobs, Touches::local_programs, erase},
    {"credentials", "search", ServiceLane::jobs, Touches::local_programs, search},
};

}  // namespace

std::span<const ServiceEntry> credentials_service_entries() { return kEntries; }

}  // namespace shell
