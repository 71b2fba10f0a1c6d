#pragma once

#include <expected>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/acl/grant_table.hpp"
#include "shell/app_handle.hpp"
#include "shell/arg_reader.hpp"
#include "shell/reply.hpp"

namespace shell {

// One allowed call of a shell service operation.
struct ServiceCall {
  std::string key;  // "shell:fs|read_dir", as the page sent it
  std::string service;
  std::string op;
  nlohmann::json args;
  std::string window_label;
  Caller caller;
  std::vector<const GrantEntry*> grants;  // the entries that let it through
  AppHandle app;
  Reply reply;

  ArgReader reader() const { return ArgReader(key, args); }
};

using ServiceResult = std::expected<nlohmann::json, std::string>;

inline void answer(ServiceCall& call, ServiceResult result) {
  if (result) call.reply.resolve(std::move(*result));
  else call.reply.reject(std::move(result).error());
}

inline std::string not_supported(const ServiceCall& call) { return "`" + call.key + "` is not supported by this shell"; }

}  // namespace shell

// Reads one argument or returns its error text.
#define SHELL_ARG(var, expr)                                              \
  auto var##_read = (expr);                                               \
  if (!var##_read) return std::unexpected(std::move(var##_read).error()); \
  auto var = std::move(*var##_read)
