#include "command/arg_reader.hpp"

#include <cmath>

namespace command {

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
      return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    default:
      return "unknown value";
  }
}

std::string ArgReader::invalid(std::string_view key, std::string_view reason) const {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command_) + "`: " + std::string(reason);
}

std::string ArgReader::wrong_type(std::string_view key, const nlohmann::json& found, std::string_view wanted) const {
  return invalid(key, "invalid type: " + describe_json_value(found) + ", expected " + std::string(wanted));
}

std::expected<const nlohmann::json*, std::string> ArgReader::lookup(std::string_view key) const {
  if (!args_.is_object()) return std::unexpected(wrong_type(key, args_, "a map"));
  const auto it = args_.find(key);
  if (it == args_.end()) {
    return std::unexpected(
        invalid(key, "command " + std::string(command_) + " missing required key " + std::string(key)));
  }
  return &*it;
}

std::expected<std::string, std::string> ArgReader::text(std::string_view key) const {
  auto value = lookup(key);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_string()) return std::unexpected(wrong_type(key, **value, "a string"));
  return (*value)->get<std::string>();
}

std::expected<double, std::string> ArgReader::f64(std::string_view key) const {
  auto value = lookup(key);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_number()) return std::unexpected(wrong_type(key, **value, "f64"));
  return (*value)->get<double>();
}

std::expected<float, std::string> ArgReader::f32(std::string_view key) const {
  auto value = lookup(key);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_number()) return std::unexpected(wrong_type(key, **value, "f32"));
  const double wide = (*value)->get<double>();
  // Halfway between FLT_MAX and the next power of two: at or past it, round
  // to nearest gives infinity (converting such a double directly is undefined).
  constexpr double kOverflow = 0x1.ffffffp127;
  if (std::fabs(wide) >= kOverflow) return std::copysign(INFINITY, wide);
  return static_cast<float>(wide);
}

std::expected<bool, std::string> ArgReader::boolean(std::string_view key) const {
  auto value = lookup(key);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_boolean()) return std::unexpected(wrong_type(key, **value, "a boolean"));
  return (*value)->get<bool>();
}

bool ArgReader::present(std::string_view key) const {
  if (!args_.is_object()) return false;
  const auto it = args_.find(key);
  return it != args_.end() && !it->is_null();
}

std::expected<std::optional<std::string>, std::string> ArgReader::optional_text(std::string_view key) const {
  if (!present(key)) return std::optional<std::string>();
  TANDREL_ARG(value, text(key));
  return std::optional<std::string>(std::move(value));
}

std::expected<std::optional<bool>, std::string> ArgReader::optional_boolean(std::string_view key) const {
  if (!present(key)) return std::optional<bool>();
  TANDREL_ARG(value, boolean(key));
  return std::optional<bool>(value);
}

std::expected<nlohmann::json, std::string> ArgReader::any(std::string_view key) const {
  auto value = lookup(key);
  if (!value) return std::unexpected(value.error());
  return **value;
}

}  // namespace command
