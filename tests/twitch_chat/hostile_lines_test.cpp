// Hostile chat through the Twitch reader, from the generator the end-to-end
// tests share (tests/e2e/youtube_chat/hostile.mjs writes the fixture).
#include <gtest/gtest.h>

#include <cstring>

#include "chat/published_messages.hpp"
#include "support/fixtures.hpp"
#include "twitch_chat/fake_irc_server.hpp"
#include "twitch_chat/twitch_monitor.hpp"

namespace {

// What a page gets back when it reads the HTML as text.
std::string unescape_html(std::string html) {
  // Decodes in a single pass: `&amp;lt;` becomes `&lt;` and not `<`, because the scan goes on
  // behind the replaced entity.
  std::string text;
  for (std::size_t i = 0; i < html.size();) {
    bool replaced = false;
    // The first pair spells out its type so that the list's element type can be deduced.
    for (const auto& [entity, character] :
         {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}}) {
      if (html.compare(i, std::strlen(entity), entity) == 0) {
        text += character;
        i += std::strlen(entity);
        replaced = true;
        break;
      }
    }
    if (!replaced) text += html[i++];
  }
  return text;
}

// Reads one IRC tag, which must be present in the line. The leading `;` or `@` keeps a key from
// matching the tail of a longer one. For `color` the value starts 5 + 2 = 7 characters after the
// match, past the delimiter, the key and the `=`.
std::string tag_value(const std::string& line, const std::string& key) {
  const auto at = line.find(";" + key + "=") != std::string::npos ? line.find(";" + key + "=") + key.size() + 2
                                                                  : line.find("@" + key + "=") + key.size() + 2;
  return line.substr(at, line.find(';', at) - at);
}

TEST(TwitchHostileLines, EveryMessageTextLeavesEscapedAndTheRestAsSent) {
  test::TestApp& app = test::lasting_app();
  test::FakeIrcServer server;
  auto monitor = twitch_chat::twitch_monitor(app.handle());
  ASSERT_TRUE(monitor->finish_start(monitor->begin_start(), "pelmo_live", app.handle(), {"127.0.0.1", server.port()}));
  auto connection = server.accept();
  // The JOIN shows that the handshake is out before chat is sent.
  ASSERT_TRUE(connection && connection->read_until("JOIN #"));

  const auto lines = test::fixture_lines("twitch_chat/hostile.irc");
  ASSERT_EQ(lines.size(), 1000u);
  for (const auto& line : lines) connection->send(line + "\r\n");
  // Messages are published asynchronously, so the count is awaited before they are compared one by
  // one.
  ASSERT_TRUE(test::eventually([&] { return test::published_messages(app).size() == lines.size(); }));
  const auto messages = test::published_messages(app);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const chat::ChatMessage& m = messages[i];
    EXPECT_EQ(m.message.find_first_of("<>\"'"), std::string::npos) << m.message;
    // The search for ` :` starts at PRIVMSG, so colons in the tags or the sender prefix are not
    // taken for the start of the text.
    EXPECT_EQ(unescape_html(m.message), line.substr(line.find(" :", line.find(" PRIVMSG ")) + 2)) << i;
    // A line with an empty color tag compares the color with itself, so this checks just the
    // colors that were sent.
    EXPECT_EQ(m.author_color, tag_value(line, "color").empty() ? m.author_color : tag_value(line, "color")) << i;
    // Ids count up with the fixture lines, which also proves that the order was kept.
    EXPECT_EQ(m.id, "hostile-" + std::to_string(i));
    EXPECT_TRUE(m.is_moderator);
  }
  monitor->stop();
}

}  // namespace
