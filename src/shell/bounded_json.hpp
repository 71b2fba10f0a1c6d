#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace shell {

// The deepest nesting of arrays and objects read from outside data. Copying,
// comparing and writing a value recurse once per level, so deeper text would
// overflow a thread's stack; real payloads stay below 30 levels.
inline constexpr int kMaxJsonDepth = 512;

enum class JsonRefusal { not_json, too_deep };

// "nested deeper than 512 levels", for the refusal texts of the readers.
std::string too_deep_text();

// Parses outside JSON text in time linear in its size, refusing nesting
// deeper than `max_depth` without ever building (or recursing into) the deep
// part. An ordered_json keeps each object's keys in the order of the text; a
// key given twice keeps its first place and its last value.
template <class Json = nlohmann::json>
std::expected<Json, JsonRefusal> parse_bounded_json(std::string_view text, int max_depth = kMaxJsonDepth);

extern template std::expected<nlohmann::json, JsonRefusal> parse_bounded_json<nlohmann::json>(std::string_view, int);
extern template std::expected<nlohmann::ordered_json, JsonRefusal> parse_bounded_json<nlohmann::ordered_json>(
    std::string_view, int);

}  // namespace shell
