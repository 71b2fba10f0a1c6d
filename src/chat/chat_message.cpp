/*
 * Writes chat records as compact JSON by appending to one string. append_object walks the record's
 * field table and picks an append_value overload by member type; the overload for the optional
 * superchat calls append_object again for the nested record. The public serializers all end in
 * that walk, so the table alone fixes the keys and their order.
 */
#include "chat/chat_message.hpp"

#include <string_view>

#include "chat/chat_message_fields.hpp"

namespace chat {
namespace {

// Characters copied as they are: everything but the quote, the backslash
// and the control characters below U+0020.
bool is_plain(unsigned char c) { return c >= 0x20 && c != '"' && c != '\\'; }

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // `run` marks where the plain stretch not yet copied begins. For a"b the quote at i = 1 flushes
  // a, writes the escape and sets run to 2; the append after the loop adds b.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (is_plain(c)) continue;
    out.append(text, run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(text, run, std::string_view::npos);
  out += '"';
}

void append_value(std::string& out, const std::string& text) { append_json_string(out, text); }
void append_value(std::string& out, u128 number) { append_decimal(out, number); }
void append_value(std::string& out, bool flag) { out += flag ? "true" : "false"; }
// Declared before append_object because lookup by argument type does not search the unnamed
// namespace when the template is instantiated.
void append_value(std::string& out, const std::optional<SuperchatInfo>& superchat);

template <class Record>
void append_object(std::string& out, const Record& record) {
  out += '{';
  bool first = true;
  visit_fields<Record>([&](const auto& field) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += field.name;  // the table's keys need no escapes
    out += "\":";
    append_value(out, record.*field.member);
  });
  out += '}';
}

void append_value(std::string& out, const std::optional<SuperchatInfo>& superchat) {
  if (superchat) {
    append_object(out, *superchat);
  } else {
    out += "null";
  }
}

}  // namespace

void append_chat_message_json(std::string& out, const ChatMessage& message) { append_object(out, message); }

std::string serialize_chat_message(const ChatMessage& message) {
  std::string out;
  append_chat_message_json(out, message);
  return out;
}

std::string serialize_superchat_info(const SuperchatInfo& info) {
  std::string out;
  append_object(out, info);
  return out;
}

}  // namespace chat
