#pragma once

#include <span>
#include <string_view>

namespace command {

// What one argument's JSON value must be, as the readers check it.
enum class ArgType {
  text,     // a string
  number,   // any JSON number
  boolean,  // true or false
  json,     // any value; its own decoder reads it
};

// One argument a command reads, declared in its table entry. The page's view
// of the commands is checked against these, and a handler that reads a key
// its entry does not declare fails the call.
struct ArgSpec {
  std::string_view key;
  ArgType type;
  bool required = true;
};

using ArgSpecs = std::span<const ArgSpec>;

constexpr std::string_view arg_type_name(ArgType type) {
  switch (type) {
    case ArgType::text:
      return "text";
    case ArgType::number:
      return "number";
    case ArgType::boolean:
      return "boolean";
    case ArgType::json:
      return "json";
  }
  return "json";
}

}  // namespace command
