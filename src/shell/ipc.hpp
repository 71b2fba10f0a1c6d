#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/acl/grant_authority.hpp"
#include "shell/command_call.hpp"
#include "shell/services/service_call.hpp"

namespace shell {

// What the bridge hands the native side for one call: {cmd, args, url}. The
// bridge keeps the call's id itself and matches the answer to it.
struct IpcEnvelope {
  std::string cmd;
  nlohmann::ordered_json args;  // its objects' keys in the page's order
  std::string url;              // the calling document's address, added by the bridge
};

// Reads one message in time linear in its size.
std::expected<IpcEnvelope, std::string> parse_envelope(std::string_view text);

enum class CallerKind { local, remote };

// A page is local when its address lies on the application's own page origin.
CallerKind classify_caller(std::string_view url, std::string_view page_origin);

// The most a remote page may send in one message: far above the largest
// live-chat response (well under 1 MiB), far below what would hold up the UI
// thread.
inline constexpr std::size_t kMaxRemoteMessageBytes = 8 * 1024 * 1024;

// The refusal of a message of `bytes` from a page of kind `caller`, if any:
// checked before the message is read (by the web view's address) and again
// once the calling document's own address is known.
std::optional<std::string> oversized_message(std::size_t bytes, CallerKind caller);

// Carries out an allowed shell service call (answers call.reply).
using ServiceDispatcher = std::function<void(ServiceCall&)>;

// What a page call is decided against.
struct CallRouting {
  const GrantAuthority* authority = nullptr;
  CommandRouter router;
  ServiceDispatcher services;
};

// The credential and clipboard operations are ours, outside the grant table:
// only the application's own page in the main window may call them.
inline constexpr std::string_view kCredentialsPrefix = "shell:credentials|";
inline constexpr std::string_view kClipboardPrefix = "shell:clipboard|";

// Decides one page call: shell operations by the grant table, program
// commands of a local page straight to the router; the rest is refused with
// the shell's texts. Every path answers `reply`.
void route_page_call(IpcEnvelope envelope, CallerKind caller, std::string window_label, AppHandle app,
                     const CallRouting& routing, Reply reply);

std::string acl_refusal(std::string_view key);

}  // namespace shell
