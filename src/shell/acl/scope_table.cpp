/*
 * Decides whether a path or address lies within the scopes of a call. The matched grants first go
 * through gather, which picks the scopes that apply, and scope_allows then tests the value against
 * them with a matcher chosen by the entry's field. The gathered pointers lead into the
 * ScopeTable's own maps, so the table must stay alive and keep those entries until the decision is
 * made.
 */
#include "shell/acl/scope_table.hpp"

#include <filesystem>
#include <functional>

#include "shell/acl/url_pattern.hpp"

namespace shell {
namespace {

// An entry that is no object, or whose member is absent or not a string, matches nothing.
bool entry_matches(const nlohmann::json& entry, std::string_view member, std::string_view value) {
  if (!entry.is_object()) return false;
  const auto it = entry.find(member);
  if (it == entry.end() || !it->is_string()) return false;
  const std::string& pattern = it->get_ref<const std::string&>();
  if (member == "path") return path_pattern_matches(pattern, value);
  return wildcard_matches(pattern, value);
}

}  // namespace

std::vector<const ScopeLists*> ScopeTable::gather(const std::vector<const GrantEntry*>& grants,
                                                  std::string_view service) const {
  std::vector<const ScopeLists*> scopes;
  for (const GrantEntry* grant : grants) {
    // A grant without a scope id adds no scope, and neither does an id the table lacks.
    if (!grant->scope_id) continue;
    if (auto it = command_scopes.find(*grant->scope_id); it != command_scopes.end()) scopes.push_back(&it->second);
  }
  if (auto it = global_scopes.find(service); it != global_scopes.end()) scopes.push_back(&it->second);
  return scopes;
}

// The deny entries of all scopes are tried before the first allow entry, so a deny in the global
// scope beats an allow in a command scope. With no scopes the answer is false.
bool scope_allows(const std::vector<const ScopeLists*>& scopes, std::string_view member, std::string_view value) {
  for (const ScopeLists* scope : scopes) {
    for (const auto& entry : scope->deny) {
      if (entry_matches(entry, member, value)) return false;
    }
  }
  for (const ScopeLists* scope : scopes) {
    for (const auto& entry : scope->allow) {
      if (entry_matches(entry, member, value)) return true;
    }
  }
  return false;
}

bool path_pattern_matches(std::string_view pattern, std::string_view path) {
  if (!std::filesystem::path(path).is_absolute()) return false;
  if (pattern == "**") return true;
  // Segment-wise: "**" any number of segments, "*" within one segment.
  std::vector<std::string_view> ps, ts;
  auto split = [](std::string_view s, std::vector<std::string_view>& out) {
    size_t start = 0;
    while (start <= s.size()) {
      const size_t end = s.find('/', start);
      const std::string_view seg = s.substr(start, end == std::string_view::npos ? s.npos : end - start);
      if (!seg.empty()) out.push_back(seg);
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  };
  split(pattern, ps);
  split(path, ts);
  std::function<bool(size_t, size_t)> match = [&](size_t i, size_t j) -> bool {
    if (i == ps.size()) return j == ts.size();
    if (ps[i] == "**") {
      for (size_t k = j; k <= ts.size(); ++k) {
        if (match(i + 1, k)) return true;
      }
      return false;
    }
    return j < ts.size() && wildcard_matches(ps[i], ts[j]) && match(i + 1, j + 1);
  };
  return match(0, 0);
}

}  // namespace shell
