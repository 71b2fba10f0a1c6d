#pragma once

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

namespace command {

// What a program command or a shell service operation answers: its JSON
// result (null for none) or its error text.
using CommandResult = std::expected<nlohmann::json, std::string>;

}  // namespace command
