/*
 * Holds the checks the fuzzers run on chat output. The HTML checks scan from left to right and
 * answer true or false: the image variant cuts the text at each tag, gives the pieces between tags
 * to the plain check and matches the tag itself byte for byte. The wire check serializes a
 * message, parses the result back and aborts through require on a mismatch.
 */
#include "chat_invariants.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "chat/endpoints.hpp"

namespace fuzz {
namespace {

constexpr std::array<std::string_view, 5> kEntities = {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"};
constexpr std::string_view kImageEnd = "/default/dark/1.0\" class=\"twitch-emote\" alt=\"emote\">";

std::string image_start() { return "<img src=\"https://" + std::string(chat::TWITCH_EMOTE_HOST) + "/emoticons/v2/"; }

}  // namespace

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

bool is_escaped_text(std::string_view html) {
  for (std::size_t i = 0; i < html.size(); ++i) {
    switch (html[i]) {
      case '<':
      case '>':
      case '"':
      case '\'':
        return false;
      case '&': {
        bool entity = false;
        // Moving on by one character after a match is enough, because the rest of an entity holds
        // nothing the switch rejects. "&amp;lt;" passes, while a lone "&" at the end fails.
        for (std::string_view e : kEntities) entity = entity || html.substr(i).starts_with(e);
        if (!entity) return false;
        break;
      }
      default:
        break;
    }
  }
  return true;
}

bool is_escaped_text_with_emote_images(std::string_view html) {
  static const std::string start = image_start();
  for (;;) {
    const auto tag = html.find('<');
    if (!is_escaped_text(html.substr(0, tag))) return false;
    if (tag == std::string_view::npos) return true;
    html.remove_prefix(tag);
    if (!html.starts_with(start)) return false;
    html.remove_prefix(start.size());
    // The escaped id holds no quotation mark, so the first one ends the src.
    const auto quote = html.find('"');
    if (quote == std::string_view::npos) return false;
    const std::string_view src_rest = html.substr(0, quote);
    // Must stay equal to the start of kImageEnd, which is matched from this path onwards once the
    // id is checked.
    constexpr std::string_view kPath = "/default/dark/1.0";
    // Comes before the subtraction below, which would wrap around for a src shorter than the path.
    if (!src_rest.ends_with(kPath)) return false;
    if (!is_escaped_text(src_rest.substr(0, src_rest.size() - kPath.size()))) return false;
    // Drops only the id. For "25/default/dark/1.0" the quotation mark is at 19 and the path has 17
    // characters, so 2 are removed and the tag's end starts at the path.
    html.remove_prefix(quote - kPath.size());
    if (!html.starts_with(kImageEnd)) return false;
    html.remove_prefix(kImageEnd.size());
  }
}

void check_wire_forms(const chat::ChatMessage& message) {
  const std::string text = chat::serialize_chat_message(message);
  const auto parsed = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
  require(!parsed.is_discarded(), "the relay text is not JSON");
  if (message.timestamp <= std::numeric_limits<std::uint64_t>::max()) {
    // The JSON library writes compact text with the same escapes, so the
    // bytes must agree exactly.
    require(parsed.dump() == text, "the relay text is not compact JSON in the declared key order");
  } else {
    // The JSON library reads an integer this large as floating point, so a dump would lose digits
    // and the text is searched instead. The closing comma keeps a longer number from matching.
    const std::string digits = "\"timestamp\":" + chat::to_decimal(message.timestamp) + ",";
    require(text.find(digits) != std::string::npos, "a timestamp beyond 64 bits is not written in full");
  }
}

}  // namespace fuzz
