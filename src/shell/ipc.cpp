/*
 * Checks one page message and decides where it goes. parse_envelope turns the text into an
 * envelope, classify_caller and oversized_message judge the sending page, and route_page_call
 * hands the call to the service dispatcher or the command router. The reply travels inside the
 * call object, so whoever holds that object last owes the answer, and refusals go out as
 * rejections through the same reply.
 */
#include "shell/ipc.hpp"

#include "shell/bounded_json.hpp"
#include "shell/lone_surrogates.hpp"

namespace shell {

std::expected<IpcEnvelope, std::string> parse_envelope(std::string_view text) {
  // One unpaired surrogate in a chat text must not cost the whole call.
  const std::optional<std::string> mended = replace_lone_surrogate_escapes(text);
  // The parser reads either the mended copy or the caller's own text, so a message with nothing to
  // mend is not copied.
  auto parsed = parse_bounded_json<nlohmann::ordered_json>(mended ? std::string_view(*mended) : text);
  if (!parsed && parsed.error() == JsonRefusal::too_deep)
    return std::unexpected("invalid IPC message: " + too_deep_text());
  if (!parsed) return std::unexpected("invalid IPC message: not JSON");
  nlohmann::ordered_json& message = *parsed;
  if (!message.is_object()) return std::unexpected("invalid IPC message: not an object");
  const auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) {
    return std::unexpected("invalid IPC message: `cmd` must be a string");
  }
  const auto url = message.find("url");
  if (url == message.end() || !url->is_string()) {
    return std::unexpected("invalid IPC message: `url` must be a string");
  }
  IpcEnvelope envelope;
  envelope.cmd = cmd->get<std::string>();
  envelope.url = url->get<std::string>();
  // A call without arguments is valid and leaves args as JSON null. Keys other than these three
  // are ignored.
  if (const auto args = message.find("args"); args != message.end()) envelope.args = std::move(*args);
  return envelope;
}

CallerKind classify_caller(std::string_view url, std::string_view page_origin) {
  if (!url.starts_with(page_origin)) return CallerKind::remote;
  const std::string_view rest = url.substr(page_origin.size());
  // The origin must end exactly where the match ends: at the end of the address or at a path,
  // query or fragment. A port or a longer host name after it makes the page remote.
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
    return CallerKind::local;
  }
  return CallerKind::remote;  // e.g. a host that merely begins like ours
}

// The limit itself still passes: 8388608 bytes from a remote page are accepted, 8388609 are
// refused. A local page has no limit here.
std::optional<std::string> oversized_message(std::size_t bytes, CallerKind caller) {
  if (caller == CallerKind::local || bytes <= kMaxRemoteMessageBytes) return std::nullopt;
  return "invalid IPC message: larger than " + std::to_string(kMaxRemoteMessageBytes) + " bytes from a remote page";
}

std::string acl_refusal(std::string_view key) { return "Command " + std::string(key) + " not allowed by ACL"; }

namespace {

// A remote page may emit exactly one event name.
bool remote_emit_allowed(const nlohmann::ordered_json& args) {
  if (!args.is_object()) return false;
  const auto event = args.find("event");
  return event != args.end() && event->is_string() && event->get_ref<const std::string&>() == kRemoteEventName;
}

}  // namespace

void route_page_call(IpcEnvelope envelope, CallerKind caller, std::string window_label, AppHandle app,
                     const CallRouting& routing, Reply reply) {
  const Caller who{caller == CallerKind::local, envelope.url};
  const std::string& name = envelope.cmd;

  if (name.starts_with(kShellKeyPrefix)) {
    std::vector<const GrantEntry*> grants;
    // These two prefixes never consult the grant table, so such a call reaches the dispatcher with
    // an empty grants list.
    if (name.starts_with(kCredentialsPrefix) || name.starts_with(kClipboardPrefix)) {
      if (!who.local || window_label != "main") return reply.reject(acl_refusal(name));
    } else {
      grants = routing.authority->grants.match_grants(name, window_label, window_label, who);
      if (grants.empty()) return reply.reject(acl_refusal(name));
      if (!who.local && !remote_emit_allowed(envelope.args)) return reply.reject(acl_refusal(name));
    }
    const std::string_view rest = std::string_view(name).substr(kShellKeyPrefix.size());
    // A remainder of clipboard|read_text gives service clipboard and op read_text. Without a bar,
    // npos + 1 wraps to 0 and both fields hold the whole remainder.
    const size_t bar = rest.find('|');
    ServiceCall call{.key = name,
                     .service = std::string(rest.substr(0, bar)),
                     .op = std::string(rest.substr(bar + 1)),
                     .args = std::move(envelope.args),
                     .window_label = std::move(window_label),
                     .caller = who,
                     .grants = std::move(grants),
                     .app = std::move(app),
                     .reply = std::move(reply)};
    // The reply has moved into the call by now, so the refusal must go through call.reply.
    if (!routing.services) return call.reply.reject(not_supported(call));
    routing.services(call);
    return;
  }

  // Remote pages need a grant for program commands too. A local page needs one only when the
  // authority asks for the lookup.
  if (!who.local || routing.authority->look_up_app_commands) {
    if (routing.authority->grants.match_grants(name, window_label, window_label, who).empty()) {
      return reply.reject(acl_refusal(name));
    }
  }
  // The program commands read their arguments sorted.
  CommandCall call{.name = name,
                   .args = nlohmann::json(envelope.args),
                   .window_label = std::move(window_label),
                   .app = std::move(app),
                   .reply = std::move(reply)};
  // A router that returns false leaves the call to be rejected here; if the reply was already
  // used, this reject does nothing.
  if (!routing.router || !routing.router(call)) call.reply.reject("Command " + name + " not found");
}

}  // namespace shell
