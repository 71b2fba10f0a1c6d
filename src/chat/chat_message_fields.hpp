#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>

#include "chat/chat_message.hpp"

namespace chat {

// One field of a record's JSON form: its key and the member it holds.
template <class Record, class Member>
struct JsonField {
  std::string_view name;
  Member Record::*member;
};

template <class Record, class Member>
JsonField(std::string_view, Member Record::*) -> JsonField<Record, Member>;

// The one description of each record's JSON form. The order is the key
// order of the object form and the element order of the array form; the
// writer and the decoder both walk these tables.
template <class Record>
struct JsonForm;

template <>
struct JsonForm<SuperchatInfo> {
  static constexpr std::string_view name = "struct SuperchatInfo";
  static constexpr std::tuple fields{
      JsonField{"amount", &SuperchatInfo::amount},
      JsonField{"color", &SuperchatInfo::color},
      JsonField{"message", &SuperchatInfo::message},
  };
};

template <>
struct JsonForm<ChatMessage> {
  static constexpr std::string_view name = "struct ChatMessage";
  static constexpr std::tuple fields{
      JsonField{"id", &ChatMessage::id},
      JsonField{"platform", &ChatMessage::platform},
      JsonField{"author_name", &ChatMessage::author_name},
      JsonField{"author_icon", &ChatMessage::author_icon},
      JsonField{"author_color", &ChatMessage::author_color},
      JsonField{"message", &ChatMessage::message},
      JsonField{"timestamp", &ChatMessage::timestamp},
      JsonField{"is_member", &ChatMessage::is_member},
      JsonField{"is_moderator", &ChatMessage::is_moderator},
      JsonField{"superchat", &ChatMessage::superchat},
  };
};

template <class Record>
inline constexpr std::size_t field_count = std::tuple_size_v<decltype(JsonForm<Record>::fields)>;

// Calls visit(field) for every field of Record, in order.
template <class Record, class Visit>
constexpr void visit_fields(Visit&& visit) {
  std::apply([&](const auto&... field) { (visit(field), ...); }, JsonForm<Record>::fields);
}

// Calls visit(field) for the field at `index` only; nothing when it is out
// of range.
template <class Record, class Visit>
constexpr void visit_field(std::size_t index, Visit&& visit) {
  std::size_t i = 0;
  visit_fields<Record>([&](const auto& field) {
    if (i++ == index) visit(field);
  });
}

}  // namespace chat
