#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/acl/grant_table.hpp"

namespace shell {

// Allow and deny entries of one scope; each entry is a JSON object whose
// form the owning service defines ({"path": ...} or {"url": ...}).
struct ScopeLists {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

struct ScopeTable {
  std::map<std::uint64_t, ScopeLists> command_scopes;
  std::map<std::string, ScopeLists, std::less<>> global_scopes;

  // The command scopes named by the matched grants, then the service's
  // global scope.
  std::vector<const ScopeLists*> gather(const std::vector<const GrantEntry*>& grants,
                                        std::string_view service) const;
};

// The decision for one value: denied if a deny entry matches, else allowed if
// an allow entry matches. `member` names the entry's field ("path", "url").
bool scope_allows(const std::vector<const ScopeLists*>& scopes, std::string_view member, std::string_view value);

// Path patterns match absolute paths only; "**" matches every one of them,
// "*" one segment.
bool path_pattern_matches(std::string_view pattern, std::string_view path);

}  // namespace shell
