#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/app_handle.hpp"
#include "shell/reply.hpp"

namespace shell {

// One call of a page to a program command, as the router receives it.
struct CommandCall {
  std::string name;
  nlohmann::json args;
  std::string window_label;
  AppHandle app;
  Reply reply;
};

// Handles a call and answers through call.reply (possibly later, from another
// thread); returns false only when no command has that name, in which case
// the reply is left untouched.
using CommandRouter = std::function<bool(CommandCall&)>;

}  // namespace shell
