// The ChatMessage decoder behind forward_chat_message, on any JSON value.
// Built with g++ (see coverage_bridge.cpp): clang 14 cannot compile
// libstdc++'s std::expected.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "chat/chat_message_decode.hpp"
#include "chat_invariants.hpp"

namespace {

// Each entry stops where the variable part of a message begins, so only the fixed wording is
// compared.
constexpr std::array<std::string_view, 5> kErrorStarts = {
    "invalid type: ", "invalid value: ", "invalid length ", "missing field `", "duplicate field `",
};

bool is_decoder_error(const std::string& error) {
  for (std::string_view start : kErrorStarts) {
    if (error.starts_with(start)) return true;
  }
  return false;
}

// The ten-element array form of a message given as its relay text.
nlohmann::json array_form(const std::string& text) {
  // The order-keeping JSON type is needed here: plain nlohmann::json sorts its keys, which would
  // put the values in the wrong positions of the array.
  const auto object = nlohmann::ordered_json::parse(text);
  nlohmann::json array = nlohmann::json::array();
  for (const auto& [key, value] : object.items()) {
    // A superchat object becomes a nested array of amount, color and message, in that order. A
    // null superchat takes the other branch and stays null, so it still fills its position.
    if (key == "superchat" && value.is_object()) {
      array.push_back({value.at("amount").get<std::string>(), value.at("color").get<std::string>(),
                       value.at("message").get<std::string>()});
    } else {
      // Dumping and parsing again turns the order-keeping value into the plain JSON type of the
      // array.
      array.push_back(nlohmann::json::parse(value.dump()));
    }
  }
  return array;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto value = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return 0;
  const auto decoded = chat::decode_chat_message(value);
  if (!decoded) {
    // Refusing a value is a normal outcome; only the wording of the refusal is tested.
    fuzz::require(is_decoder_error(decoded.error()), "a decoder failure that is none of its messages");
    return 0;
  }
  // Runs before the parse below, which throws on bad JSON: by then the text is known to parse.
  fuzz::check_wire_forms(*decoded);
  const std::string text = chat::serialize_chat_message(*decoded);
  const auto again = chat::decode_chat_message(nlohmann::json::parse(text));
  fuzz::require(again && *again == *decoded, "the relay text does not decode to the same message");
  const auto from_array = chat::decode_chat_message(array_form(text));
  fuzz::require(from_array && *from_array == *decoded, "the array form decodes to another message");
  return 0;
}
