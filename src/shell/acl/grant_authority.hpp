#pragma once

#include <map>
#include <string>
#include <vector>

#include "shell/acl/grant_table.hpp"
#include "shell/acl/scope_table.hpp"

namespace shell {

// One service's permission manifest: the command keys it defines and its
// default set.
struct PermissionManifest {
  std::vector<std::string> commands;
  std::vector<std::string> default_set;
};

// What each page may call. Shell operations are decided by the grant table;
// the program's own commands of the local page bypass it while
// look_up_app_commands is off.
struct GrantAuthority {
  std::map<std::string, PermissionManifest> manifests;
  GrantTable grants;
  ScopeTable scopes;
  bool look_up_app_commands = false;
};

// The application's grants, scopes and manifests; throws ContextBuildError
// when a built-in pattern does not parse.
GrantAuthority build_grant_authority();

// The remote pages that may hand captured chat to the native side.
inline constexpr const char* REMOTE_CHAT_ORIGINS[] = {"https://*.youtube.com/*", "https://youtube.com/*"};

// The one window whose remote pages may hand captured chat over: the hidden
// chat monitor. A remote page in any other window is refused everything.
inline constexpr std::string_view REMOTE_CHAT_WINDOW = "youtube-chat-monitor";

// The one event a remote page may emit.
inline constexpr std::string_view kRemoteEventName = "chat-json-received";

// Command keys name a service operation: "shell:window|close".
inline constexpr std::string_view kShellKeyPrefix = "shell:";

}  // namespace shell
