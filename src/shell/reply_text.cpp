/*
 * Builds the JSON text of an answer, with a separate path that writes binary values as number
 * arrays.
 */
#include "shell/reply_text.hpp"

#include <charconv>

namespace shell {
namespace {

std::string dump(const nlohmann::ordered_json& message) {
  // Invalid UTF-8 in a string becomes the replacement character, where the default handler would
  // throw.
  return message.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string resolved_reply_text(nlohmann::ordered_json value) {
  if (!value.is_binary()) return dump(nlohmann::ordered_json{{"ok", true}, {"value", std::move(value)}});
  const auto& bytes = value.get_binary();
  std::string text = R"({"ok":true,"value":[)";
  // A byte needs at most three digits and a comma, plus two characters for the closing brackets.
  text.reserve(text.size() + bytes.size() * 4 + 2);
  char digits[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += ',';
    const auto end = std::to_chars(digits, digits + sizeof digits, bytes[i]).ptr;
    text.append(digits, end);
  }
  text += "]}";
  return text;
}

std::string rejected_reply_text(std::string error) {
  return dump(nlohmann::ordered_json{{"error", std::move(error)}, {"ok", false}});
}

}  // namespace shell
