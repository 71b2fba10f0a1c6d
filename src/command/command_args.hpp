#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "command/arg_reader.hpp"
#include "shell/app_handle.hpp"
#include "shell/reply.hpp"

namespace command {

// The arguments of one command call: the page's, read through ArgReader, and
// those the shell supplies (the application handle and its shared state).
// The one part of the command types that knows the shell.
class CommandArgs : public ArgReader {
 public:
  CommandArgs(std::string_view command, const nlohmann::json& args, shell::AppHandle app, shell::Reply* reply = nullptr,
              std::optional<ArgSpecs> declared = std::nullopt)
      : ArgReader(command, args, declared), app_(std::move(app)), reply_(reply) {}

  const shell::AppHandle& app_handle() const { return app_; }

  // Takes the call's reply for an answer that comes later, when a task the
  // command started ends; what the command returns is then not sent. Without
  // a call behind these arguments, a reply that answers nobody.
  shell::Reply defer() const { return reply_ ? std::move(*reply_) : shell::Reply(); }

  // Shared state registered by the setup step.
  template <class T>
  std::expected<std::shared_ptr<T>, std::string> state() const {
    if (auto value = app_.state<T>()) return value;
    return std::unexpected(invalid("state", "the shared state of this command is not set up"));
  }

 private:
  shell::AppHandle app_;
  shell::Reply* reply_;
};

}  // namespace command
