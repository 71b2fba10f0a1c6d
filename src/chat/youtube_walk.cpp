/*
 * Walks a YouTube live-chat response and publishes its text and paid messages in the order they
 * appear. The payload goes through a bounded parser, then the actions are scanned and each
 * recognised renderer is converted to a chat message. Fields are looked up by key path, with null
 * for a missing step, and their type is tested before use, so an absent or oddly shaped field
 * falls back to a default.
 */
#include "chat/youtube_walk.hpp"

#include <cstdio>
#include <initializer_list>

#include "chat/decimal.hpp"
#include "chat/escape_html.hpp"
#include "chat/publish.hpp"
#include "shell/bounded_json.hpp"

namespace chat {
namespace {

using nlohmann::json;

// The value at a path of keys, or nullptr when any step is missing or not
// an object. Never throws.
const json* at(const json* value, std::initializer_list<std::string_view> path) {
  for (std::string_view key : path) {
    if (!value || !value->is_object()) return nullptr;
    const auto it = value->find(key);
    if (it == value->end()) return nullptr;
    value = &*it;
  }
  return value;
}

// The result points into the caller's document and must not outlive it.
const json* at(const json& value, std::initializer_list<std::string_view> path) { return at(&value, path); }

bool is_string(const json* v) { return v && v->is_string(); }
bool is_object(const json* v) { return v && v->is_object(); }
bool is_array(const json* v) { return v && v->is_array(); }

// The run texts of message.runs joined, escaped; runs without a text (emoji)
// add nothing.
std::string message_html(const json& renderer) {
  std::string text;
  const json* runs = at(renderer, {"message", "runs"});
  if (!is_array(runs)) return text;
  for (const json& run : *runs) {
    if (const json* run_text = at(run, {"text"}); is_string(run_text)) text += run_text->get_ref<const std::string&>();
  }
  // Escaped once after joining, so the runs are collected as plain text and no entity is escaped
  // twice.
  return escape_html(text);
}

std::string author_icon(const json& renderer) {
  const json* thumbnails = at(renderer, {"authorPhoto", "thumbnails"});
  // Emptiness is tested first because back() on an empty array is undefined; the last thumbnail
  // listed is the one used.
  if (!is_array(thumbnails) || thumbnails->empty()) return {};
  const json* url = at(thumbnails->back(), {"url"});
  return is_string(url) ? url->get<std::string>() : std::string();
}

u128 timestamp_millis(const json& renderer) {
  const json* usec = at(renderer, {"timestampUsec"});
  const std::string_view text = is_string(usec) ? std::string_view(usec->get_ref<const std::string&>()) : "0";
  // Whole-number division drops the rest: "1700000000123456" becomes 1700000000123. A missing or
  // unparsable time ends up as 0.
  return parse_u128(text).value_or(0) / 1000;
}

// Keeps the low 24 bits of the number: 4278190335 is 0xFF0000FF and becomes #0000ff. A missing,
// negative or non-integer colour gives #000000.
std::string body_color(const json& paid) {
  std::uint64_t value = 0;
  if (const json* color = at(paid, {"bodyBackgroundColor"}); color) {
    if (color->is_number_unsigned()) {
      value = color->get<std::uint64_t>();
    } else if (color->is_number_integer() && color->get<std::int64_t>() >= 0) {
      value = static_cast<std::uint64_t>(color->get<std::int64_t>());
    }
  }
  // Room for "#", six digits and the terminator; the mask below keeps the number within six
  // digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(value & 0xFFFFFF));
  return text;
}

}  // namespace

SuperchatInfo parse_youtube_superchat(const json& paid) {
  SuperchatInfo info;
  if (const json* amount = at(paid, {"purchaseAmountText", "simpleText"}); is_string(amount)) {
    info.amount = amount->get<std::string>();
  }
  info.color = body_color(paid);
  info.message = message_html(paid);
  return info;
}

ChatMessage parse_youtube_renderer(const json& r, std::optional<SuperchatInfo> superchat) {
  ChatMessage m;
  if (const json* id = at(r, {"id"}); is_string(id)) m.id = id->get<std::string>();
  m.platform = "youtube";
  const json* name = at(r, {"authorName", "simpleText"});
  m.author_name = is_string(name) ? name->get<std::string>() : "Unknown";
  m.author_icon = author_icon(r);
  // A paid message carries its text in superchat.message instead, so it is not stored twice.
  if (!superchat) m.message = message_html(r);
  m.timestamp = timestamp_millis(r);
  if (const json* badges = at(r, {"authorBadges"}); is_array(badges)) {
    // The flags are only raised, so badge order does not matter and one author can be both
    // moderator and member.
    for (const json& badge : *badges) {
      const json* icon_type = at(badge, {"liveChatAuthorBadgeRenderer", "icon", "iconType"});
      if (is_string(icon_type) && icon_type->get_ref<const std::string&>() == "MODERATOR") m.is_moderator = true;
      if (is_object(at(badge, {"liveChatAuthorBadgeRenderer", "customThumbnail"}))) m.is_member = true;
    }
  }
  m.superchat = std::move(superchat);
  return m;
}

void handle_chat_json_response(const json& data, const shell::AppHandle& app) {
  const json* actions = at(data, {"continuationContents", "liveChatContinuation", "actions"});
  if (!is_array(actions)) return;
  for (const json& action : *actions) {
    const json* item = at(action, {"addChatItemAction", "item"});
    if (!item || item->is_null()) continue;
    // An item with neither renderer is skipped, and the scan goes on with the next action.
    if (const json* text = at(item, {"liveChatTextMessageRenderer"}); is_object(text)) {
      publish_chat_message(app, parse_youtube_renderer(*text, std::nullopt));
    } else if (const json* paid = at(item, {"liveChatPaidMessageRenderer"}); is_object(paid)) {
      // The same renderer is read twice: once for amount, colour and text, once for author, time
      // and badges.
      publish_chat_message(app, parse_youtube_renderer(*paid, parse_youtube_superchat(*paid)));
    }
  }
}

void on_chat_json_received(const shell::AppHandle& app, const std::string& payload_json) {
  const auto data = shell::parse_bounded_json(payload_json);
  if (!data) return;  // not JSON, or nested too deep for a live-chat response
  handle_chat_json_response(*data, app);
}

}  // namespace chat
