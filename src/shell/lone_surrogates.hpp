#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// JSON text with every \u escape of an unpaired UTF-16 surrogate turned into
// \ufffd (a JavaScript string may hold one; the JSON reader refuses it), and
// escaped pairs kept. nullopt when there is nothing to mend.
std::optional<std::string> replace_lone_surrogate_escapes(std::string_view json_text);

}  // namespace shell
