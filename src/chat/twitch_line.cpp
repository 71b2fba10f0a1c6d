/*
 * Turns one raw IRC line into a chat message. The line is cut into tags, sender and text; name, id
 * and time get defaults first, and usable tags then overwrite them. Emote positions count code
 * points while the text is held as bytes, so rendering maps them through a table of byte offsets.
 * Chat text and emote ids are escaped on their way into the message body; author name and colour
 * are stored as received, not as HTML.
 */
#include "chat/twitch_line.hpp"

#include <algorithm>
#include <vector>

#include "chat/decimal.hpp"
#include "chat/endpoints.hpp"
#include "chat/escape_html.hpp"
#include "chat/utf8.hpp"

namespace chat {
namespace {

constexpr std::string_view kPrivmsg = " PRIVMSG ";

// Positions are zero-based code points of the message text. emote_id is a view into the emote
// list, so a range must not outlive that string.
struct EmoteRange {
  std::uint64_t start;
  std::uint64_t end;  // inclusive
  std::string_view emote_id;
};

// Calls fn(chunk) for every chunk between separators, empty chunks included.
template <class Fn>
void split(std::string_view text, char separator, Fn fn) {
  for (;;) {
    const auto at = text.find(separator);
    fn(text.substr(0, at));
    if (at == std::string_view::npos) return;
    text.remove_prefix(at + 1);
  }
}

// From 25:0-4,12-16/1902:6-10 this yields emote 25 at 0 to 4, emote 1902 at 6 to 10 and emote 25
// at 12 to 16. A malformed entry or range is dropped alone; the others still count.
std::vector<EmoteRange> emote_ranges(std::string_view emotes, std::size_t code_points) {
  std::vector<EmoteRange> ranges;
  split(emotes, '/', [&](std::string_view entry) {
    const auto colon = entry.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view emote_id = entry.substr(0, colon);
    std::string_view list = entry.substr(colon + 1);
    list = list.substr(0, list.find(':'));
    split(list, ',', [&](std::string_view range) {
      const auto dash = range.find('-');
      if (dash == std::string_view::npos) return;
      const auto start = parse_u64(range.substr(0, dash));
      std::string_view end_text = range.substr(dash + 1);
      const auto end = parse_u64(end_text.substr(0, end_text.find('-')));
      // The bound on end lets the renderer index its offset table at end + 1 without a further
      // check.
      if (!start || !end || *start > *end || *end >= code_points) return;
      ranges.push_back({*start, *end, emote_id});
    });
  });
  // Stable, so of two ranges with the same start the one listed first is placed and the other
  // skipped as an overlap.
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const EmoteRange& a, const EmoteRange& b) { return a.start < b.start; });
  return ranges;
}

void append_emote_image(std::string& out, std::string_view emote_id) {
  out += "<img src=\"https://";
  out += TWITCH_EMOTE_HOST;
  out += "/emoticons/v2/";
  append_escaped_html(out, emote_id);
  out += "/default/dark/1.0\" class=\"twitch-emote\" alt=\"emote\">";
}

}  // namespace

std::string clock_message_id(std::chrono::system_clock::time_point now) {
  const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  if (since_epoch < 0) return "0";
  return std::to_string(since_epoch % 1'000'000'000);
}

u128 clock_millis(std::chrono::system_clock::time_point now) {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  return millis < 0 ? 0 : static_cast<u128>(millis);
}

std::string_view twitch_name_color(std::string_view author) {
  unsigned sum = 0;
  // The cast keeps bytes above 0x7F from being added as negative numbers where char is signed. For
  // "ab" the sum is 97 + 98 = 195, and 195 % 8 picks index 3.
  for (char c : author) sum += static_cast<unsigned char>(c);
  return TWITCH_NAME_COLORS[sum % TWITCH_NAME_COLORS.size()];
}

std::string render_twitch_emotes(std::string_view text, std::string_view emotes) {
  const std::vector<std::size_t> offsets = code_point_offsets(text);  // one past the last: text.size()
  const std::size_t code_points = offsets.size() - 1;
  std::string out;
  out.reserve(text.size() + 64);
  std::uint64_t cursor = 0;
  for (const EmoteRange& range : emote_ranges(emotes, code_points)) {
    if (range.start < cursor) continue;  // overlaps an emote already placed
    // For "Hi Kappa" with 25:3-7 this appends "Hi ", the image follows, and cursor becomes 8, the
    // code point count; the last append then adds nothing.
    append_escaped_html(out, text.substr(offsets[cursor], offsets[range.start] - offsets[cursor]));
    append_emote_image(out, range.emote_id);
    cursor = range.end + 1;
  }
  append_escaped_html(out, text.substr(offsets[cursor]));
  return out;
}

std::optional<ChatMessage> parse_privmsg(std::string_view line) {
  if (line.find(kPrivmsg) == std::string_view::npos) return std::nullopt;

  std::string_view tags;
  std::string_view rest = line;
  if (line.starts_with('@')) {
    if (const auto blank = line.find(' '); blank != std::string_view::npos) {
      tags = line.substr(1, blank - 1);
      rest = line.substr(blank + 1);
    }
  }

  ChatMessage m;
  m.platform = "twitch";
  m.author_name = "Unknown";
  if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
    if (const auto bang = rest.find('!', colon); bang != std::string_view::npos) {
      m.author_name = rest.substr(colon + 1, bang - colon - 1);
    }
  }

  std::string_view text;
  if (const auto command = rest.find(kPrivmsg); command != std::string_view::npos) {
    // Searching behind the command passes over the colon that opens the sender prefix; later
    // colons belong to the text. In ":nick!user@host PRIVMSG #room :a:b" the text is "a:b".
    if (const auto colon = rest.find(':', command + kPrivmsg.size()); colon != std::string_view::npos) {
      text = rest.substr(colon + 1);
    }
  }

  // Set before the tags are read, so a missing or empty id, or a time that does not parse, leaves
  // the clock values in place.
  m.id = clock_message_id(std::chrono::system_clock::now());
  m.timestamp = clock_millis(std::chrono::system_clock::now());

  std::string_view color;
  std::string_view emotes;
  split(tags, ';', [&](std::string_view chunk) {
    const auto eq = chunk.find('=');
    // Also drops the single empty chunk that split delivers when the line has no tags.
    if (eq == std::string_view::npos) return;
    const std::string_view key = chunk.substr(0, eq);
    const std::string_view value = chunk.substr(eq + 1);
    if (key == "id") {
      if (!value.empty()) m.id = value;
    } else if (key == "color") {
      if (!value.empty()) color = value;
    } else if (key == "emotes") {
      if (!value.empty()) emotes = value;
    } else if (key == "badges") {
      if (value.find("moderator/") != std::string_view::npos || value.find("broadcaster/") != std::string_view::npos) {
        m.is_moderator = true;
      }
      if (value.find("subscriber/") != std::string_view::npos || value.find("vip/") != std::string_view::npos) {
        m.is_member = true;
      }
    } else if (key == "tmi-sent-ts") {
      if (const auto ts = parse_u128(value)) m.timestamp = *ts;
    } else if (key == "display-name") {
      if (!value.empty()) m.author_name = value;
    }
  });

  // Must follow the tag loop: the fallback colour is computed from the final author name, which a
  // display-name tag may have replaced.
  m.author_color = color.empty() ? std::string(twitch_name_color(m.author_name)) : std::string(color);
  m.message = emotes.empty() ? escape_html(text) : render_twitch_emotes(text, emotes);
  return m;
}

}  // namespace chat
