/*
 * Reads one command's arguments out of a JSON object and turns each failure into error text that
 * names the key and the command. A required read goes through lookup, which checks it against the
 * declared arguments and then finds the key; the reader then checks the JSON type and converts.
 * Optional readers ask present first and do the same typed read only when there is a value. Reads
 * work on the args_ reference, so the JSON must outlive the reader.
 */
#include "command/arg_reader.hpp"

#include <cmath>

namespace command {

namespace {

template <class Json>
std::string describe(const Json& value) {
  // Both JSON flavours share one value_t enumeration, so these labels fit either. A parsed 3 is
  // unsigned and a parsed -3 is signed, yet both are shown as integers.
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return std::string("boolean `") + (value.template get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer:
      return "integer `" + std::to_string(value.template get<std::int64_t>()) + "`";
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.template get<std::uint64_t>()) + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string:
      // The replace handler swaps invalid UTF-8 for U+FFFD; the default strict handler would throw
      // while the error text is being built.
      return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    default:
      return "unknown value";
  }
}

}  // namespace

bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, a byte such as C3 would be negative and pass the < 0x20 test, so
    // accented letters would be refused as control characters.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7f) return true;
    // U+0080 to U+009F are the two bytes C2 80 to C2 9F.
    if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80)
      return true;
  }
  return false;
}

std::string_view control_character_refusal() { return "control characters are not allowed in a name or path"; }

std::string describe_json_value(const nlohmann::json& value) { return describe(value); }
std::string describe_json_value(const nlohmann::ordered_json& value) { return describe(value); }

template <class Json>
std::string BasicArgReader<Json>::invalid(std::string_view key, std::string_view reason) const {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command_) + "`: " + std::string(reason);
}

template <class Json>
std::string BasicArgReader<Json>::wrong_type(std::string_view key, const Json& found, std::string_view wanted) const {
  return invalid(key, "invalid type: " + describe_json_value(found) + ", expected " + std::string(wanted));
}

// With no declaration, every read is allowed. Otherwise the first entry with this key decides, and
// both its type and its required flag must match: a key declared as a required text but read with
// optional_text gives "read as an optional text, which the command table does not declare".
template <class Json>
std::optional<std::string> BasicArgReader<Json>::undeclared(std::string_view key, ArgType type, bool required) const {
  if (!declared_) return std::nullopt;
  for (const ArgSpec& spec : *declared_) {
    if (spec.key != key) continue;
    if (spec.type == type && spec.required == required) return std::nullopt;
    return invalid(key, "read as " + std::string(required ? "a required " : "an optional ") +
                            std::string(arg_type_name(type)) + ", which the command table does not declare");
  }
  return invalid(key, "the command table declares no such argument");
}

// The declaration check comes first, so a read of an undeclared key fails even when the page sent
// that key. A key holding null counts as found, which leaves the caller's type check to refuse it.
// The pointer leads into args_ and owns nothing.
template <class Json>
std::expected<const Json*, std::string> BasicArgReader<Json>::lookup(std::string_view key, ArgType type,
                                                                     bool required) const {
  if (auto refusal = undeclared(key, type, required)) return std::unexpected(std::move(*refusal));
  if (!args_.is_object()) return std::unexpected(wrong_type(key, args_, "a map"));
  const auto it = args_.find(key);
  if (it == args_.end()) {
    return std::unexpected(
        invalid(key, "command " + std::string(command_) + " missing required key " + std::string(key)));
  }
  return &*it;
}

template <class Json>
std::expected<std::string, std::string> BasicArgReader<Json>::text_read(std::string_view key, bool required) const {
  auto value = lookup(key, ArgType::text, required);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_string()) return std::unexpected(wrong_type(key, **value, "a string"));
  return (*value)->template get<std::string>();
}

template <class Json>
std::expected<std::string, std::string> BasicArgReader<Json>::name_read(std::string_view key, bool required) const {
  TANDREL_ARG(value, text_read(key, required));
  if (has_control_character(value)) return std::unexpected(invalid(key, control_character_refusal()));
  return value;
}

template <class Json>
std::expected<std::string, std::string> BasicArgReader<Json>::text(std::string_view key) const {
  return text_read(key, true);
}

template <class Json>
std::expected<std::string, std::string> BasicArgReader<Json>::name(std::string_view key) const {
  return name_read(key, true);
}

// Integers are accepted too, and those beyond 2^53 may be rounded. The lookup default makes this a
// required read, so a key declared optional is refused.
template <class Json>
std::expected<double, std::string> BasicArgReader<Json>::f64(std::string_view key) const {
  auto value = lookup(key, ArgType::number);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_number()) return std::unexpected(wrong_type(key, **value, "f64"));
  return (*value)->template get<double>();
}

template <class Json>
std::expected<float, std::string> BasicArgReader<Json>::f32(std::string_view key) const {
  auto value = lookup(key, ArgType::number);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_number()) return std::unexpected(wrong_type(key, **value, "f32"));
  const double wide = (*value)->template get<double>();
  // Halfway between FLT_MAX and the next power of two: at or past it, round
  // to nearest gives infinity (converting such a double directly is undefined).
  constexpr double kOverflow = 0x1.ffffffp127;
  // 3.5e38 becomes infinity and -3.5e38 negative infinity, since copysign keeps the sign; 0.1
  // falls through to the cast and is rounded.
  if (std::fabs(wide) >= kOverflow) return std::copysign(INFINITY, wide);
  return static_cast<float>(wide);
}

template <class Json>
std::expected<bool, std::string> BasicArgReader<Json>::boolean_read(std::string_view key, bool required) const {
  auto value = lookup(key, ArgType::boolean, required);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_boolean()) return std::unexpected(wrong_type(key, **value, "a boolean"));
  return (*value)->template get<bool>();
}

template <class Json>
std::expected<bool, std::string> BasicArgReader<Json>::boolean(std::string_view key) const {
  return boolean_read(key, true);
}

// Unlike in lookup, arguments that are not an object count as an absent key, not as an error. The
// declaration is checked before that, so a mismatched read fails even when the page sent nothing.
template <class Json>
std::expected<bool, std::string> BasicArgReader<Json>::present(std::string_view key, ArgType type) const {
  if (auto refusal = undeclared(key, type, false)) return std::unexpected(std::move(*refusal));
  if (!args_.is_object()) return false;
  const auto it = args_.find(key);
  return it != args_.end() && !it->is_null();
}

template <class Json>
std::expected<std::optional<std::string>, std::string> BasicArgReader<Json>::optional_text(std::string_view key) const {
  TANDREL_ARG(given, present(key, ArgType::text));
  if (!given) return std::optional<std::string>();
  // Passing false repeats the optional declaration that present has checked; true would make
  // undeclared refuse the read.
  TANDREL_ARG(value, text_read(key, false));
  return std::optional<std::string>(std::move(value));
}

template <class Json>
std::expected<std::optional<std::string>, std::string> BasicArgReader<Json>::optional_name(std::string_view key) const {
  TANDREL_ARG(given, present(key, ArgType::text));
  if (!given) return std::optional<std::string>();
  TANDREL_ARG(value, name_read(key, false));
  return std::optional<std::string>(std::move(value));
}

template <class Json>
std::expected<std::optional<bool>, std::string> BasicArgReader<Json>::optional_boolean(std::string_view key) const {
  TANDREL_ARG(given, present(key, ArgType::boolean));
  if (!given) return std::optional<bool>();
  TANDREL_ARG(value, boolean_read(key, false));
  return std::optional<bool>(value);
}

// Null is a valid answer here, but a missing key is still an error. The value is copied out of
// args_.
template <class Json>
std::expected<Json, std::string> BasicArgReader<Json>::any(std::string_view key) const {
  auto value = lookup(key, ArgType::json);
  if (!value) return std::unexpected(value.error());
  return **value;
}

// The member bodies are visible only here and the header declares these two instantiations extern,
// so another JSON type needs its own line here to link.
template class BasicArgReader<nlohmann::json>;
template class BasicArgReader<nlohmann::ordered_json>;

}  // namespace command
