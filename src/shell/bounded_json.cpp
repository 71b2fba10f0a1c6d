#include "shell/bounded_json.hpp"

namespace shell {

std::string too_deep_text() { return "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"; }

std::expected<nlohmann::json, JsonRefusal> parse_bounded_json(std::string_view text, int max_depth) {
  bool too_deep = false;
  // The callback sees the depth at which each array or object starts (0 for
  // the outermost); declining one skips it, and the parser itself keeps its
  // own stack on the heap.
  const nlohmann::json::parser_callback_t bound = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    const bool opens =
        event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start;
    if (opens && depth >= max_depth) too_deep = true;
    return !too_deep;
  };
  nlohmann::json value = nlohmann::json::parse(text, bound, /*allow_exceptions=*/false);
  if (too_deep) return std::unexpected(JsonRefusal::too_deep);
  if (value.is_discarded()) return std::unexpected(JsonRefusal::not_json);
  return value;
}

}  // namespace shell
