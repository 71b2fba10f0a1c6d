/*
 * Reads typed command arguments from a JSON object, with no check against a declared list. Each
 * reader calls lookup for a pointer to the value, tests its JSON type where one is required, and
 * then copies or converts it. Failures come back as text built by invalid, which wrong_type also
 * uses after describe_json_value has named what was found.
 */
#include "core/command_args.hpp"

#include <cmath>

namespace core {

std::string describe_json_value(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string:
      // Quotes and escapes come from dump; the replace handler keeps a string with invalid UTF-8
      // from throwing here.
      return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    default:
      return "unknown value";
  }
}

std::string CommandArgs::invalid(std::string_view key, std::string_view reason) const {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command_) + "`: " + std::string(reason);
}

// For a key holding true where f64 reads a number, the reason becomes "invalid type: boolean
// `true`, expected f64".
std::string CommandArgs::wrong_type(std::string_view key, const nlohmann::json& found, std::string_view wanted) const {
  return invalid(key, "invalid type: " + describe_json_value(found) + ", expected " + std::string(wanted));
}

// Null under the key is a found value, so text answers "invalid type: null, expected a string"
// rather than a missing key. The returned pointer is valid only while the JSON behind args_ lives
// unchanged.
std::expected<const nlohmann::json*, std::string> CommandArgs::lookup(std::string_view key) const {
  if (!args_.is_object()) return std::unexpected(wrong_type(key, args_, "a map"));
  const auto it = args_.find(key);
  if (it == args_.end()) {
    return std::unexpected(
        invalid(key, "command " + std::string(command_) + " missing required key " + std::string(key)));
  }
  return &*it;
}

std::expected<std::string, std::string> CommandArgs::text(std::string_view key) const {
  auto value = lookup(key);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_string()) return std::unexpected(wrong_type(key, **value, "a string"));
  return (*value)->get<std::string>();
}

std::expected<double, std::string> CommandArgs::f64(std::string_view key) const {
  auto value = lookup(key);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_number()) return std::unexpected(wrong_type(key, **value, "f64"));
  return (*value)->get<double>();
}

std::expected<float, std::string> CommandArgs::f32(std::string_view key) const {
  auto value = lookup(key);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_number()) return std::unexpected(wrong_type(key, **value, "f32"));
  const double wide = (*value)->get<double>();
  // Halfway between FLT_MAX and the next power of two: at or past it, round
  // to nearest gives infinity (converting such a double directly is undefined).
  constexpr double kOverflow = 0x1.ffffffp127;
  // The test runs on the double before narrowing: 1e39 gives infinity, -1e39 negative infinity,
  // and 1.5 reaches the cast.
  if (std::fabs(wide) >= kOverflow) return std::copysign(INFINITY, wide);
  return static_cast<float>(wide);
}

std::expected<bool, std::string> CommandArgs::boolean(std::string_view key) const {
  auto value = lookup(key);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_boolean()) return std::unexpected(wrong_type(key, **value, "a boolean"));
  return (*value)->get<bool>();
}

// There is no type test, so null, arrays and objects all pass; the caller gets its own copy.
std::expected<nlohmann::json, std::string> CommandArgs::any(std::string_view key) const {
  auto value = lookup(key);
  if (!value) return std::unexpected(value.error());
  return **value;
}

}  // namespace core
