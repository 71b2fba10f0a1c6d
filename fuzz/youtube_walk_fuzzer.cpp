// The "chat-json-received" listener on any payload text: it parses, walks and
// publishes. Publishing is replaced by a recorder so that every message can
// be checked.
#include <cstddef>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "chat/publish.hpp"
#include "chat/youtube_walk.hpp"
#include "chat_invariants.hpp"

namespace {
std::vector<chat::ChatMessage> g_published;  // the fuzzing thread only
}  // namespace

namespace chat {
void publish_chat_message(const shell::AppHandle& /*app*/, const ChatMessage& message) {
  // Stores a copy, so the checks can read the messages after the listener has returned.
  g_published.push_back(message);
}
}  // namespace chat

namespace {

// Upper bound for the number of published messages. A payload that does not parse, lacks one of
// the three keys or holds something other than an array under "actions" counts as 0; two entries
// in "actions" count as 2, whatever they contain.
std::size_t action_count(const std::string& payload) {
  const auto data = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
  const nlohmann::json* value = &data;
  for (const char* key : {"continuationContents", "liveChatContinuation", "actions"}) {
    // Tested at each level, since at() throws on a missing key or on a value that is not an
    // object.
    if (!value->is_object() || !value->contains(key)) return 0;
    value = &value->at(key);
  }
  return value->is_array() ? value->size() : 0;
}

bool is_body_colour(const std::string& color) {
  static const std::regex kColour("#[0-9a-f]{6}");
  // The whole string must match: "#00ff00" passes, "#00FF00" and "#00ff001" do not.
  return std::regex_match(color, kColour);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string payload(reinterpret_cast<const char*>(data), size);
  // One process runs many inputs, so messages left from the previous one would be counted against
  // this payload.
  g_published.clear();
  chat::on_chat_json_received(shell::AppHandle(), payload);
  // Fewer messages than actions is allowed, but a payload with a count of 0 must publish nothing.
  fuzz::require(g_published.size() <= action_count(payload), "at most one message per action");
  for (const chat::ChatMessage& m : g_published) {
    fuzz::require(m.platform == "youtube" && m.author_color.empty(), "the fixed fields of a YouTube message");
    fuzz::require(fuzz::is_escaped_text(m.message), "unescaped HTML in the message");
    if (m.superchat) {
      fuzz::require(m.message.empty(), "a paid message keeps its text in the superchat");
      fuzz::require(is_body_colour(m.superchat->color), "the body colour is # and six lower-case hex digits");
      fuzz::require(fuzz::is_escaped_text(m.superchat->message), "unescaped HTML in the paid message");
    }
    fuzz::check_wire_forms(m);
  }
  return 0;
}
