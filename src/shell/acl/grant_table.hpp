#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/acl/glob_pattern.hpp"
#include "shell/acl/url_pattern.hpp"

namespace shell {

// Who a grant is for: the application's own page, or remote pages whose
// address the pattern matches.
struct CallerContext {
  std::optional<UrlPattern> remote;  // nothing: local
  bool is_local() const { return !remote; }
};

struct GrantEntry {
  CallerContext caller_context;
  std::vector<GlobPattern> window_patterns;
  std::vector<GlobPattern> webview_patterns;
  std::optional<std::uint64_t> scope_id;
};

// The calling page, as the shell sees it.
struct Caller {
  bool local = false;
  std::string url;  // the page's full address
};

// Command key ("shell:window|close") -> entries in grant order.
struct GrantTable {
  std::map<std::string, std::vector<GrantEntry>, std::less<>> allowed;
  std::map<std::string, std::vector<GrantEntry>, std::less<>> denied;

  // The entries that let this call through, in table order; empty: refused.
  std::vector<const GrantEntry*> match_grants(std::string_view key, std::string_view window_label,
                                              std::string_view webview_label, const Caller& caller) const;
};

}  // namespace shell
