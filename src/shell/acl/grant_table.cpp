/*
 * Finds the grants that apply to a command key for one caller. A denied key gives an empty result
 * whatever is allowed; otherwise an entry counts when its caller kind fits and one of its webview
 * or window patterns matches.
 */
#include "shell/acl/grant_table.hpp"

namespace shell {
namespace {

bool any_matches(const std::vector<GlobPattern>& patterns, std::string_view label) {
  for (const auto& pattern : patterns) {
    if (pattern.matches(label)) return true;
  }
  return false;
}

// Local entries fit only local callers, so a "*" window pattern there gives a remote page nothing.
bool caller_matches(const CallerContext& context, const Caller& caller) {
  if (context.is_local()) return caller.local;
  return !caller.local && context.remote->matches(caller.url);
}

}  // namespace

std::vector<const GrantEntry*> GrantTable::match_grants(std::string_view key, std::string_view window_label,
                                                        std::string_view webview_label, const Caller& caller) const {
  std::vector<const GrantEntry*> matched;
  if (denied.contains(key)) return matched;
  const auto it = allowed.find(key);
  if (it == allowed.end()) return matched;
  for (const GrantEntry& entry : it->second) {
    if (!caller_matches(entry.caller_context, caller)) continue;
    if (any_matches(entry.webview_patterns, webview_label) || any_matches(entry.window_patterns, window_label)) {
      // The pointer refers into the table, so the result is valid only while that entry list stays
      // unchanged.
      matched.push_back(&entry);
    }
  }
  return matched;
}

}  // namespace shell
