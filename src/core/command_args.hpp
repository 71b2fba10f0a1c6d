#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "shell/app_handle.hpp"
#include "shell/arg_reader.hpp"

namespace core {

// Reads one command's arguments (see shell::ArgReader for the page's
// arguments); the shell supplies the application handle and shared state.
class CommandArgs : public shell::ArgReader {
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

using shell::describe_json_value;

}  // namespace core
