/*
 * Turns parsed JSON into a ChatMessage or the first error met. read_record picks the object or the
 * array reader by the value's shape, and both use the record's field table and choose a read_value
 * overload by member type. The overload for the optional superchat calls read_record again, so the
 * nested record may take either form, whatever the outer one has. Each reader fills a local
 * record, so a failure never hands out a partly filled one.
 */
#include "chat/chat_message_decode.hpp"

#include <array>
#include <string_view>
#include <type_traits>

#include "chat/chat_message_fields.hpp"
#include "command/command_args.hpp"

namespace chat {
namespace {

using nlohmann::json;
using Error = std::unexpected<std::string>;

Error invalid_type(const json& found, std::string_view expected) {
  return Error("invalid type: " + command::describe_json_value(found) + ", expected " + std::string(expected));
}

Error invalid_length(std::size_t length, std::string_view expected) {
  return Error("invalid length " + std::to_string(length) + ", expected " + std::string(expected));
}

Error missing_field(std::string_view field) { return Error("missing field `" + std::string(field) + "`"); }

template <class Record>
std::expected<Record, std::string> read_record(const json& v);

std::expected<void, std::string> read_value(std::string& out, const json& v) {
  if (!v.is_string()) return invalid_type(v, "a string");
  out = v.get<std::string>();
  return {};
}

std::expected<void, std::string> read_value(bool& out, const json& v) {
  if (!v.is_boolean()) return invalid_type(v, "a boolean");
  out = v.get<bool>();
  return {};
}

// The reader holds integers up to 64 bits; anything larger arrives as a
// floating-point number and is refused like a fraction.
std::expected<void, std::string> read_value(u128& out, const json& v) {
  // Must come before the is_number_integer test, which is also true for unsigned values: 2^63 read
  // through int64_t would turn negative and be refused.
  if (v.is_number_unsigned()) {
    out = v.get<std::uint64_t>();
  } else if (v.is_number_integer()) {
    const auto signed_value = v.get<std::int64_t>();
    if (signed_value < 0) return Error("invalid value: " + command::describe_json_value(v) + ", expected u128");
    out = static_cast<std::uint64_t>(signed_value);
  } else {
    return invalid_type(v, "u128");
  }
  return {};
}

std::expected<void, std::string> read_value(std::optional<SuperchatInfo>& out, const json& v) {
  if (v.is_null()) {
    out.reset();
    return {};
  }
  auto info = read_record<SuperchatInfo>(v);
  if (!info) return Error(std::move(info).error());
  out = std::move(*info);
  return {};
}

// Reads the field at `index` by the rule of its type.
template <class Record>
std::expected<void, std::string> read_field(Record& record, std::size_t index, const json& v) {
  // Starts as success, so an index outside the table would pass without reading anything;
  // read_array_form stays below field_count.
  std::expected<void, std::string> read;
  visit_field<Record>(index, [&](const auto& field) { read = read_value(record.*field.member, v); });
  return read;
}

template <class Record>
std::expected<Record, std::string> read_array_form(const json& v) {
  constexpr std::size_t count = field_count<Record>;
  Record record;
  for (std::size_t i = 0; i < count; ++i) {
    // Checked inside the loop, so a bad early element is reported before a short length: [5] fails
    // on the type of `id`, not on length 1. Nine valid elements fail at i = 9, so even an absent
    // superchat needs its null here.
    if (i >= v.size()) {
      return invalid_length(v.size(),
                            std::string(JsonForm<Record>::name) + " with " + std::to_string(count) + " elements");
    }
    if (auto read = read_field(record, i, v[i]); !read) return Error(std::move(read).error());
  }
  if (v.size() > count) return invalid_length(v.size(), "fewer elements in array");
  return record;
}

template <class Member>
constexpr bool is_optional = false;
template <class T>
constexpr bool is_optional<std::optional<T>> = true;

// Members come in the parsed object's order (ascending byte order of keys);
// a key repeated in the text was already reduced to its last value.
template <class Record>
std::expected<Record, std::string> read_object_form(const json& v) {
  Record record;
  std::array<bool, field_count<Record>> seen{};
  for (const auto& [key, member] : v.items()) {
    // A key that matches no field leaves `read` a success and is ignored. A bad value returns at
    // once, before the check for missing fields: {"platform": 1} reports the invalid type, not the
    // missing `id`.
    std::size_t index = 0;
    std::expected<void, std::string> read;
    visit_fields<Record>([&](const auto& field) {
      if (read && key == field.name) {
        read = read_value(record.*field.member, member);
        seen[index] = true;
      }
      ++index;
    });
    if (!read) return Error(std::move(read).error());
  }
  std::expected<void, std::string> complete;
  std::size_t index = 0;
  visit_fields<Record>([&](const auto& field) {
    using Member = std::remove_cvref_t<decltype(std::declval<Record&>().*field.member)>;
    // The walk cannot stop early, so testing `complete` keeps the first missing field in table
    // order; {} reports `id`. An absent optional member stays empty, just as an explicit null
    // leaves it.
    if (complete && !is_optional<Member> && !seen[index]) complete = missing_field(field.name);
    ++index;
  });
  if (!complete) return Error(std::move(complete).error());
  return record;
}

template <class Record>
std::expected<Record, std::string> read_record(const json& v) {
  if (v.is_object()) return read_object_form<Record>(v);
  if (v.is_array()) return read_array_form<Record>(v);
  return invalid_type(v, JsonForm<Record>::name);
}

}  // namespace

std::expected<ChatMessage, std::string> decode_chat_message(const json& value) {
  return read_record<ChatMessage>(value);
}

}  // namespace chat
