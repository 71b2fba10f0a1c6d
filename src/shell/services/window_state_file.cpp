/*
 * Turns saved window states into JSON text and back, one object per window label. Parsing is
 * lenient: text that is no JSON object gives an empty map, and a field that is absent or of the
 * wrong type keeps its default from SavedWindowState. Both directions spell the same keys, which
 * must stay in step or a field is lost on the round trip.
 */
#include "shell/services/window_state_file.hpp"

#include <nlohmann/json.hpp>

#include "shell/bounded_json.hpp"

namespace shell {

SavedWindowStates parse_window_states(std::string_view text) {
  SavedWindowStates states;
  const auto parsed = parse_bounded_json<nlohmann::ordered_json>(text);
  if (!parsed || !parsed->is_object()) return states;
  const nlohmann::ordered_json& file = *parsed;
  for (const auto& [label, value] : file.items()) {
    if (!value.is_object()) continue;
    SavedWindowState s;
    auto number = [&](const char* key, int& out) {
      // Fractions pass is_number too and are cut toward zero: 12.7 is read as 12.
      if (auto it = value.find(key); it != value.end() && it->is_number()) out = it->get<int>();
    };
    auto flag = [&](const char* key, bool& out) {
      if (auto it = value.find(key); it != value.end() && it->is_boolean()) out = it->get<bool>();
    };
    number("width", s.width);
    number("height", s.height);
    number("x", s.x);
    number("y", s.y);
    number("prev_x", s.prev_x);
    number("prev_y", s.prev_y);
    flag("maximized", s.maximized);
    flag("visible", s.visible);
    flag("decorated", s.decorated);
    flag("fullscreen", s.fullscreen);
    states[label] = s;
  }
  return states;
}

std::string serialize_window_states(const SavedWindowStates& states) {
  nlohmann::ordered_json file = nlohmann::ordered_json::object();
  for (const auto& [label, s] : states) {
    file[label] = {{"width", s.width},
                   {"height", s.height},
                   {"x", s.x},
                   {"y", s.y},
                   {"prev_x", s.prev_x},
                   {"prev_y", s.prev_y},
                   {"maximized", s.maximized},
                   {"visible", s.visible},
                   {"decorated", s.decorated},
                   {"fullscreen", s.fullscreen}};
  }
  // The replace handler writes U+FFFD for invalid UTF-8 in a label, where the default handler
  // would throw.
  return file.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace shell
