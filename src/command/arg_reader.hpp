#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "command/arg_spec.hpp"

namespace command {

// Reads the arguments of one call from the page's JSON object (sorted, or in
// the page's own key order). Every reader answers the value or the exact
// argument-error text naming the key and the command. Given the command's
// declared arguments, a read of a key they lack, or as another type, fails.
template <class Json>
class BasicArgReader {
 public:
  BasicArgReader(std::string_view command, const Json& args, std::optional<ArgSpecs> declared = std::nullopt)
      : command_(command), args_(args), declared_(declared) {}

  std::expected<std::string, std::string> text(std::string_view key) const;
  // A text that names something (a file, a path, a window): no control characters.
  std::expected<std::string, std::string> name(std::string_view key) const;
  std::expected<double, std::string> f64(std::string_view key) const;
  // The nearest 32-bit float; a magnitude beyond its range becomes infinite.
  std::expected<float, std::string> f32(std::string_view key) const;
  std::expected<bool, std::string> boolean(std::string_view key) const;
  std::expected<Json, std::string> any(std::string_view key) const;
  // Absent or null gives nothing; a present value must be of the right type.
  std::expected<std::optional<std::string>, std::string> optional_text(std::string_view key) const;
  std::expected<std::optional<std::string>, std::string> optional_name(std::string_view key) const;
  std::expected<std::optional<bool>, std::string> optional_boolean(std::string_view key) const;

  // A value read by a decoder of its own: decode(json) -> expected<T, reason>.
  template <class Decode>
  auto decoded(std::string_view key, Decode decode) const
      -> std::expected<typename decltype(decode(std::declval<const Json&>()))::value_type, std::string> {
    auto value = lookup(key, ArgType::json);
    if (!value) return std::unexpected(value.error());
    auto result = decode(**value);
    if (!result) return std::unexpected(invalid(key, result.error()));
    return std::move(*result);
  }

  std::string_view command() const { return command_; }
  std::string invalid(std::string_view key, std::string_view reason) const;

 protected:
  std::expected<const Json*, std::string> lookup(std::string_view key, ArgType type, bool required = true) const;
  // Absent or null; the key must be declared as an optional argument of `type`.
  std::expected<bool, std::string> present(std::string_view key, ArgType type) const;
  // The refusal of a read that the declared arguments do not cover, if any.
  std::optional<std::string> undeclared(std::string_view key, ArgType type, bool required) const;
  std::expected<std::string, std::string> text_read(std::string_view key, bool required) const;
  std::expected<std::string, std::string> name_read(std::string_view key, bool required) const;
  std::expected<bool, std::string> boolean_read(std::string_view key, bool required) const;
  std::string wrong_type(std::string_view key, const Json& found, std::string_view wanted) const;

  std::string_view command_;
  const Json& args_;
  std::optional<ArgSpecs> declared_;
};

extern template class BasicArgReader<nlohmann::json>;
extern template class BasicArgReader<nlohmann::ordered_json>;

// The program commands read sorted arguments.
using ArgReader = BasicArgReader<nlohmann::json>;

// Whether `text` holds a control character (U+0000 to U+001F, U+007F to
// U+009F, NUL included), which no name or path may hold.
bool has_control_character(std::string_view text);

// "control characters are not allowed in a name or path"
std::string_view control_character_refusal();

// Names a JSON value's kind (and its value for scalars), as the
// "invalid type: {found}, expected {wanted}" reasons show it.
std::string describe_json_value(const nlohmann::json& value);
std::string describe_json_value(const nlohmann::ordered_json& value);

}  // namespace command

// Reads one argument (or any expected value) or returns its error text from
// the enclosing function.
#define TANDREL_ARG(var, expr)                                            \
  auto var##_read = (expr);                                               \
  if (!var##_read) return std::unexpected(std::move(var##_read).error()); \
  auto var = std::move(*var##_read)
