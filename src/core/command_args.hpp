#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/app_handle.hpp"

namespace core {

// Reads one command's arguments from the page's JSON object. Every reader
// answers the value or the router's exact argument-error text.
class CommandArgs {
 public:
  CommandArgs(std::string_view command, const nlohmann::json& args, shell::AppHandle app)
      : command_(command), args_(args), app_(std::move(app)) {}

  std::expected<std::string, std::string> text(std::string_view key) const;
  std::expected<double, std::string> f64(std::string_view key) const;
  // The nearest 32-bit float; a magnitude beyond its range becomes infinite.
  std::expected<float, std::string> f32(std::string_view key) const;
  std::expected<bool, std::string> boolean(std::string_view key) const;
  std::expected<nlohmann::json, std::string> any(std::string_view key) const;

  // A value read by a decoder of its own: decode(json) -> expected<T, reason>.
  template <class Decode>
  auto decoded(std::string_view key, Decode decode) const
      -> std::expected<typename decltype(decode(std::declval<const nlohmann::json&>()))::value_type, std::string> {
    auto value = lookup(key);
    if (!value) return std::unexpected(value.error());
    auto result = decode(**value);
    if (!result) return std::unexpected(invalid(key, result.error()));
    return std::move(*result);
  }

  // The application handle; the shell supplies it, never the page.
  const shell::AppHandle& app_handle() const { return app_; }

  // Shared state registered by the setup step; the shell supplies it.
  template <class T>
  std::expected<std::shared_ptr<T>, std::string> state() const {
    if (auto value = app_.state<T>()) return value;
    return std::unexpected(invalid("state", "the shared state of this command is not set up"));
  }

  std::string_view command() const { return command_; }

 private:
  std::expected<const nlohmann::json*, std::string> lookup(std::string_view key) const;
  std::string invalid(std::string_view key, std::string_view reason) const;
  std::string wrong_type(std::string_view key, const nlohmann::json& found, std::string_view wanted) const;

  std::string_view command_;
  const nlohmann::json& args_;
  shell::AppHandle app_;
};

// serde-like description of a JSON value for "invalid type: {found}, ..."
std::string describe_json_value(const nlohmann::json& value);

}  // namespace core
