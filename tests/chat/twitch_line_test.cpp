/*
 * These tests feed single IRC lines to parse_privmsg and check the chat message that comes back,
 * or that none does. The helpers build a tagged line and the image markup an emote should turn
 * into, so a table row needs just the part that varies. One test runs a recorded session against a
 * stored snapshot; the others use hand-written lines for tags, fallbacks, times and emote
 * positions. HTML escaping, UTF-8 validation, white space trimming and the clock helpers are also
 * called directly, since a parsed line shows little of their edge cases.
 */
#include <gtest/gtest.h>

#include "chat/escape_html.hpp"
#include "chat/twitch_line.hpp"
#include "chat/utf8.hpp"
#include "support/fixtures.hpp"

namespace {

using chat::parse_privmsg;
using test::fixture_lines;

// Ends with the colon that opens the chat text, so whatever is appended starts at emote position
// 0.
constexpr const char* kPrefix = ":viewer!viewer@viewer.tmi.twitch.tv PRIVMSG #pelmo_live :";

// Must equal the parser's markup byte for byte. The id goes in as given, so a case whose id needs
// escaping passes the escaped form, as with x&quot;y.
std::string img(std::string_view id) {
  return "<img src=\"https://static-cdn.jtvnw.net/emoticons/v2/" + std::string(id) +
         "/default/dark/1.0\" class=\"twitch-emote\" alt=\"emote\">";
}

// Takes the tags without the leading "@". The blank after them ends the tag section, so tags
// passed here must not contain one.
std::string tagged(std::string_view tags, std::string_view text) {
  std::string line = "@";
  line.append(tags).append(" ").append(kPrefix).append(text);
  return line;
}

// Text that already looks escaped is escaped again: "&amp;" becomes "&amp;amp;". Bytes outside
// ASCII pass through unchanged.
TEST(EscapeHtml, EachSpecialCharacterBecomesOneEntity) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"plain 日本語 🎉", "plain 日本語 🎉"},
      {"<b>\"hi\" & 'bye'</b>", "&lt;b&gt;&quot;hi&quot; &amp; &#39;bye&#39;&lt;/b&gt;"},
      {"&amp;", "&amp;amp;"},
      {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
  };
  for (const auto& [text, html] : cases) EXPECT_EQ(chat::escape_html(text), html) << text;
}

TEST(ParsePrivmsg, RecordedSessionGivesOneMessagePerChatLine) {
  const auto lines = fixture_lines("twitch_chat/session.irc");
  // An empty recording would leave the parser untested, so the test stops here.
  ASSERT_FALSE(lines.empty());
  std::vector<std::string> got;
  for (const auto& line : lines) {
    if (auto message = parse_privmsg(line)) got.push_back(chat::serialize_chat_message(*message));
  }
  test::expect_fixture_snapshot(got, "twitch_chat/session.expected.jsonl");
}

// The clock is read on both sides of the call because the fallback timestamp can only be bounded,
// not predicted. The fallback id is checked by form: decimal digits, no zero padding, and a value
// below one billion, the number of nanoseconds in a second.
TEST(ParsePrivmsg, LineWithoutTagsUsesNickPaletteAndClock) {
  const chat::u128 before = chat::clock_millis(std::chrono::system_clock::now());
  const auto m = parse_privmsg(":abc!abc@abc.tmi.twitch.tv PRIVMSG #c :hi there");
  const chat::u128 after = chat::clock_millis(std::chrono::system_clock::now());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->platform, "twitch");
  EXPECT_EQ(m->author_name, "abc");
  EXPECT_EQ(m->author_color, "#FF1493");
  EXPECT_EQ(m->message, "hi there");
  EXPECT_TRUE(m->timestamp >= before && m->timestamp <= after);
  ASSERT_FALSE(m->id.empty());
  EXPECT_EQ(m->id.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_TRUE(m->id == "0" || m->id.front() != '0');
  EXPECT_LT(std::stoull(m->id), 1'000'000'000u);
  EXPECT_EQ(m->author_icon, "");
  EXPECT_FALSE(m->superchat);
}

// The id is the part of the time below one second, in nanoseconds, so ...678'000'000'123 gives
// "123" while the same instant in milliseconds ends in 678000. Five seconds before the epoch gives
// zero for both instead of wrapping round in the unsigned type.
TEST(ParsePrivmsg, ClockDefaultsBefore1970) {
  const auto before_epoch = std::chrono::system_clock::time_point(std::chrono::seconds(-5));
  EXPECT_EQ(chat::clock_message_id(before_epoch), "0");
  EXPECT_EQ(chat::clock_millis(before_epoch), 0u);
  const auto t = std::chrono::system_clock::time_point(std::chrono::nanoseconds(1'712'345'678'000'000'123));
  EXPECT_EQ(chat::clock_message_id(t), "123");
  EXPECT_EQ(chat::clock_millis(t), 1712345678000u);
}

// A line counts as chat when " PRIVMSG " stands in it with a blank on both sides. The last case
// starts with the word itself and so gives nothing.
TEST(ParsePrivmsg, OtherLinesGiveNothing) {
  for (const auto& line : fixture_lines("twitch_chat/session.irc")) {
    if (line.find(" PRIVMSG ") == std::string::npos) {
      EXPECT_FALSE(parse_privmsg(line)) << line;
    }
  }
  EXPECT_FALSE(parse_privmsg(""));
  EXPECT_FALSE(parse_privmsg("PRIVMSG #c :no blank before"));
}

// A missing prefix and an empty nick differ: the first gives "Unknown", the second an empty name.
// Colons after the one that opens the text belong to the text, and a line with no text is still a
// message.
TEST(ParsePrivmsg, PrefixAndTextEdges) {
  struct Case {
    std::string line;
    std::string author;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"x PRIVMSG #c :no prefix", "Unknown", "no prefix"},
      {":!host PRIVMSG #c :empty nick", "", "empty nick"},
      {kPrefix + std::string("a:b :c: ::"), "viewer", "a:b :c: ::"},
      {":viewer!v@v PRIVMSG #c", "viewer", ""},
      {"@badges= :viewer!v@v PRIVMSG #c :x", "viewer", "x"},
      {"@a=b PRIVMSG #c :x", "Unknown", ""},  // no " PRIVMSG " after the tags
  };
  for (const auto& c : cases) {
    const auto m = parse_privmsg(c.line);
    ASSERT_TRUE(m) << c.line;
    EXPECT_EQ(m->author_name, c.author) << c.line;
    EXPECT_EQ(m->message, c.message) << c.line;
  }
}

// "Unknown" sums to 752 and the empty name to 0, and both must land on the same palette entry;
// "abc" sums to 97 + 98 + 99 = 294 and lands on another.
TEST(ParsePrivmsg, PaletteIndexIsTheByteSumOfTheName) {
  EXPECT_EQ(chat::twitch_name_color("Unknown"), "#FF4500");
  EXPECT_EQ(chat::twitch_name_color(""), "#FF4500");
  EXPECT_EQ(chat::twitch_name_color("abc"), "#FF1493");
  EXPECT_EQ(parse_privmsg("x PRIVMSG #c :t")->author_color, "#FF4500");
  EXPECT_EQ(parse_privmsg(":!h PRIVMSG #c :t")->author_color, "#FF4500");
  // The final author name counts: display-name over the nick.
  EXPECT_EQ(parse_privmsg(tagged("display-name=abc", "t"))->author_color, "#FF1493");
}

// Empty values leave the fallbacks in place, and keys are case-sensitive, so Display-Name=c does
// not replace b. A broadcaster badge sets both flags, a founder badge neither.
TEST(ParsePrivmsg, Tags) {
  struct Case {
    std::string tags;
    std::string author;
    std::string color;
    bool member;
    bool moderator;
  };
  const std::vector<Case> cases = {
      {"display-name=;color=", "viewer", std::string(chat::twitch_name_color("viewer")), false, false},
      {"display-name=Viewer_JP;color=#123ABC", "Viewer_JP", "#123ABC", false, false},
      {"badges=broadcaster/1,subscriber/0", "viewer", "", true, true},
      {"badges=founder/0", "viewer", "", false, false},
      {"badges=vip/1", "viewer", "", true, false},
      {"badges=moderator/1", "viewer", "", false, true},
      {"badges=moderator/1;badges=", "viewer", "", false, true},    // flags are only ever set
      {"color=#111111;color=", "viewer", "#111111", false, false},  // the last usable value wins
      {"display-name=a;display-name=b;x;=;Display-Name=c", "b", "", false, false},
      {"color=a=b", "viewer", "a=b", false, false},  // the value keeps further "="
  };
  for (const auto& c : cases) {
    const auto m = parse_privmsg(tagged(c.tags, "t"));
    ASSERT_TRUE(m) << c.tags;
    EXPECT_EQ(m->author_name, c.author) << c.tags;
    // An empty colour in a row means the row makes no claim about it; the palette colour is then
    // left unchecked.
    if (!c.color.empty()) {
      EXPECT_EQ(m->author_color, c.color) << c.tags;
    }
    EXPECT_EQ(m->is_member, c.member) << c.tags;
    EXPECT_EQ(m->is_moderator, c.moderator) << c.tags;
  }
}

// The largest timestamp accepted is 2^128 - 1; one more is rejected. A leading plus is allowed,
// but a lone plus, a minus or a stray letter is not.
TEST(ParsePrivmsg, IdAndSentTime) {
  EXPECT_EQ(parse_privmsg(tagged("id=abc-1", "t"))->id, "abc-1");
  EXPECT_NE(parse_privmsg(tagged("id=", "t"))->id, "");
  EXPECT_EQ(parse_privmsg(tagged("tmi-sent-ts=1712345678123", "t"))->timestamp, 1712345678123u);
  EXPECT_EQ(parse_privmsg(tagged("tmi-sent-ts=+1712345678123", "t"))->timestamp, 1712345678123u);
  EXPECT_EQ(parse_privmsg(tagged("tmi-sent-ts=340282366920938463463374607431768211455", "t"))->timestamp,
            chat::U128_MAX);
  const chat::u128 before = chat::clock_millis(std::chrono::system_clock::now());
  for (const char* bad : {"-5", "17a5", "", "+", "340282366920938463463374607431768211456"}) {
    const auto m = parse_privmsg(tagged(std::string("tmi-sent-ts=") + bad, "t"));
    // Reading "17a5" as far as its digits would give 17, far below the current time, and fail
    // here.
    EXPECT_GE(m->timestamp, before) << bad;  // the clock's value stays
  }
}

// Ranges include both ends, so 0-4 covers the five letters of Kappa. Positions count code points
// of the raw text, before escaping: in "🎉 Kappa!" the emoji is 0, the blank 1 and Kappa 2 to 6,
// though the emoji alone takes four bytes. A malformed range is skipped without losing its
// neighbours: "a-4,+0-+4" still yields one image.
TEST(ParsePrivmsg, Emotes) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"", "Kappa <3", "Kappa &lt;3"},
      {"25:0-4", "Kappa ab", img("25") + " ab"},
      {"25:0-4", "Kappa", img("25")},
      {"25:0-5", "Kappa", "Kappa"},  // end past the text
      {"25:3-2", "Kappa", "Kappa"},  // start after end
      {"25:0-4,6-10", "Kappa Kappa", img("25") + " " + img("25")},
      {"25:0-4/88:2-6", "Kappa ab", img("25") + " ab"},         // overlap: the second is skipped
      {"1:6-8/2:0-4", "Kappa abc", img("2") + " " + img("1")},  // listed out of order
      {"25:2-6", "🎉 Kappa!", "🎉 " + img("25") + "!"},           // positions count code points
      {"25:1-5", "日Kappa<", "日" + img("25") + "&lt;"},
      {"x\"y:0-0", "K", img("x&quot;y")},  // the id is escaped in the src
      {"25", "Kappa", "Kappa"},            // no colon
      {"25:0", "Kappa", "Kappa"},          // no dash
      {"25:a-4,+0-+4", "Kappa", img("25")},
      {"25:0-4-9", "Kappa", img("25")},                 // end stops at the next dash
      {"25:0-4:junk", "Kappa", img("25")},              // list stops at the next colon
      {"25:0-99999999999999999999", "Kappa", "Kappa"},  // beyond 64 bits
  };
  for (const auto& [emotes, text, html] : cases) {
    const auto m = parse_privmsg(tagged("emotes=" + emotes, text));
    ASSERT_TRUE(m) << emotes;
    EXPECT_EQ(m->message, html) << emotes << " on " << text;
  }
}

// The emote replaces just the first "<"; the second one and the rest of the text must still come
// out escaped around the image.
TEST(ParsePrivmsg, HostileTextNeverStaysHtml) {
  const auto m = parse_privmsg(tagged("emotes=1:0-0;display-name=<b>", "<<script>alert(\"x\")</script>"));
  EXPECT_EQ(m->message, img("1") + "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;");
  EXPECT_EQ(m->author_name, "<b>");  // names are text; the page never renders them as HTML
}

// The string with a NUL is built with an explicit length, as the literal alone would end at the
// NUL. "\xc3" is a lead byte whose continuation is absent.
TEST(Utf8, ValidityAndWhiteSpace) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {"ascii", true},
      {"日本 🎉", true},
      {std::string("a\0b", 3), true},
      {"\xff", false},
      {"\xc3", false},
      {"\xc0\xaf", false},          // overlong
      {"\xed\xa0\x80", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF
  };
  for (const auto& [bytes, valid] : cases) EXPECT_EQ(chat::is_valid_utf8(bytes), valid) << bytes;
  EXPECT_EQ(chat::trim_white_space_end("PING :x \r\n"), "PING :x");
  EXPECT_EQ(chat::trim_white_space(" \t\u3000 Pelmo\u00a0\u2003"), "Pelmo");
  EXPECT_EQ(chat::trim_white_space("\u200b"), "\u200b");  // zero width space is not white space
}

}  // namespace
