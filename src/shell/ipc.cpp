#include "shell/ipc.hpp"

namespace shell {

std::expected<IpcEnvelope, std::string> parse_envelope(std::string_view text) {
  nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
  if (message.is_discarded()) return std::unexpected("invalid IPC message: not JSON");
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
  if (const auto args = message.find("args"); args != message.end()) envelope.args = std::move(*args);
  return envelope;
}

CallerKind classify_caller(std::string_view url, std::string_view page_origin) {
  if (!url.starts_with(page_origin)) return CallerKind::remote;
  const std::string_view rest = url.substr(page_origin.size());
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
    return CallerKind::local;
  }
  return CallerKind::remote;  // e.g. a host that merely begins like ours
}

void route_page_call(IpcEnvelope envelope, CallerKind caller, std::string window_label, AppHandle app,
                     const CommandRouter& router, Reply reply) {
  if (caller == CallerKind::remote) {
    reply.reject("Command " + envelope.cmd + " not allowed by ACL");
    return;
  }
  CommandCall call{.name = envelope.cmd,
                   .args = std::move(envelope.args),
                   .window_label = std::move(window_label),
                   .app = std::move(app),
                   .reply = std::move(reply)};
  if (!router || !router(call)) call.reply.reject("Command " + envelope.cmd + " not found");
}

}  // namespace shell
