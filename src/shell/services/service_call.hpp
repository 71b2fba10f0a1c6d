#pragma once

#include <expected>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "command/arg_reader.hpp"
#include "command/command_result.hpp"
#include "shell/acl/grant_table.hpp"
#include "shell/app_handle.hpp"
#include "shell/reply.hpp"

namespace shell {

// The service operations read and answer as the program commands do, with
// the objects' keys in the page's own order (a store keeps what it was given).
using ArgReader = command::BasicArgReader<nlohmann::ordered_json>;
using CommandResult = std::expected<nlohmann::ordered_json, std::string>;
using command::describe_json_value;

// One allowed call of a shell service operation.
struct ServiceCall {
  std::string key;  // "shell:fs|read_dir", as the page sent it
  std::string service;
  std::string op;
  nlohmann::ordered_json args;
  std::string window_label;
  Caller caller;
  std::vector<const GrantEntry*> grants;  // the entries that let it through
  AppHandle app;
  Reply reply;
};

inline std::string not_supported(const ServiceCall& call) {
  return "`" + call.key + "` is not supported by this shell";
}

}  // namespace shell
