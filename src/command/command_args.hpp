#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "command/arg_reader.hpp"
#include "shell/app_handle.hpp"

namespace command {

// The arguments of one command call: the page's, read through ArgReader, and
// those the shell supplies (the application handle and its shared state).
// The one part of the command types that knows the shell.
class CommandArgs : public ArgReader {
 public:
  CommandArgs(std::string_view command, const nlohmann::json& args, shell::AppHandle app)
      : ArgReader(command, args), app_(std::move(app)) {}

  const shell::AppHandle& app_handle() const { return app_; }

  // Shared state registered by the setup step.
  template <class T>
  std::expected<std::shared_ptr<T>, std::string> state() const {
    if (auto value = app_.state<T>()) return value;
    return std::unexpected(invalid("state", "the shared state of this command is not set up"));
  }

 private:
  shell::AppHandle app_;
};

}  // namespace command
