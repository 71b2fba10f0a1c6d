#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace shell {

// The text that carries one answer to the page's bridge:
// {"ok":true,"value":...}, the value's keys in their own order. A binary value (the bytes of a read file) goes
// out as the JSON array of its byte values, written straight from the bytes.
std::string resolved_reply_text(nlohmann::ordered_json value);

// {"ok":false,"error":...}.
std::string rejected_reply_text(std::string error);

}  // namespace shell
