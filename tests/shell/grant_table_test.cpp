/*
 * Checks the grants built by shell::build_grant_authority, and two pattern parsers. A call passes
 * two stages here: match_grants looks for entries that fit the key, window and caller, and the
 * scopes gathered from those entries then decide on a value such as a path or an address. The
 * table tests share one authority, built once and only read, so they can run in any order. The
 * glob and URL patterns are tested on their own, without the table.
 */
#include <gtest/gtest.h>

#include "shell/acl/grant_authority.hpp"

namespace {

const shell::GrantAuthority& authority() {
  static const shell::GrantAuthority built = shell::build_grant_authority();
  return built;
}

const shell::Caller kLocal{true, "tandrel://localhost/index.html"};

shell::Caller remote(std::string url) { return shell::Caller{false, std::move(url)}; }

struct Case {
  std::string key;
  std::string window;
  shell::Caller caller;
  size_t entries;  // 0: refused
};

// The expected number is how many entries match, so a grant that is added twice or lost changes
// the result even when the call stays allowed. Keys match whole and by case: shell:Window|close,
// shell:window and shell:window| all give 0 although shell:window|close gives 1.
TEST(MatchGrants, DecidesEachCallLikeTheTable) {
  const std::string popout = "https://www.youtube.com/live_chat?is_popout=1&v=abcdefghijk";
  const std::vector<Case> cases = {
      {"shell:window|close", "main", kLocal, 1},
      {"shell:window|close", "other", kLocal, 1},
      {"shell:window_state|save_window_state", "main", kLocal, 1},
      {"shell:window_state|save_window_state", "settings", kLocal, 0},
      {"shell:window_state|save_window_state", "main", remote(popout), 0},
      {"shell:fs|read_dir", "main", kLocal, 3},
      {"shell:fs|read_file", "main", kLocal, 3},
      {"shell:fs|exists", "main", kLocal, 2},
      {"shell:fs|read_text_file", "main", kLocal, 1},
      {"shell:fs|write_file", "main", kLocal, 0},
      {"shell:window|set_title", "main", kLocal, 0},
      {"shell:Window|close", "main", kLocal, 0},
      {"shell:window|Close", "main", kLocal, 0},
      {"shell:window", "main", kLocal, 0},
      {"shell:window|", "main", kLocal, 0},
      {"shell:event|emit", "main", kLocal, 1},
      {"play_bgm", "main", kLocal, 0},
      // Remote pages: the one emit, from YouTube over HTTPS only.
      {"shell:event|emit", "youtube-chat-monitor", remote(popout), 1},
      {"shell:event|emit", "youtube-chat-monitor", remote("https://youtube.com/watch?v=x#t"), 1},
      {"shell:event|emit", "youtube-chat-monitor", remote("https://a.b.youtube.com/x"), 1},
      {"shell:event|emit", "youtube-chat-monitor", remote("https://WWW.YouTube.com/live_chat"), 1},
      {"shell:event|emit", "youtube-chat-monitor", remote("http://www.youtube.com/live_chat"), 0},
      {"shell:event|emit", "youtube-chat-monitor", remote("https://www.youtube.com.evil.example/"), 0},
      {"shell:event|emit", "youtube-chat-monitor", remote("https://notyoutube.com/"), 0},
      {"shell:event|emit", "youtube-chat-monitor", remote("https://www.youtube.com:8443/"), 0},
      {"shell:event|emit", "youtube-chat-monitor", remote("https://user@www.youtube.com/"), 0},
      {"shell:event|emit", "youtube-chat-monitor", remote("https://example.com/"), 0},
      {"shell:event|listen", "youtube-chat-monitor", remote(popout), 0},
      {"shell:event|emit_to", "youtube-chat-monitor", remote(popout), 0},
      {"shell:fs|read_dir", "youtube-chat-monitor", remote(popout), 0},
      {"shell:store|load", "youtube-chat-monitor", remote(popout), 0},
      {"shell:opener|open_url", "youtube-chat-monitor", remote(popout), 0},
      {"shell:app|version", "youtube-chat-monitor", remote(popout), 0},
      {"handle_chat_json_response", "youtube-chat-monitor", remote(popout), 0},
      // The same pages in any window but the chat monitor: refused.
      {"shell:event|emit", "main", remote(popout), 0},
      {"shell:event|emit", "automation-1", remote(popout), 0},
      {"shell:event|emit", "youtube-chat-monitor-2", remote(popout), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(authority().grants.match_grants(c.key, c.window, c.window, c.caller).size(), c.entries)
        << c.key << " from " << c.window << " " << c.caller.url;
  }
}

// Pins the size of the table, so adding or removing a key means changing the 130 here. Each remote
// address accepted above matches 1 entry, though the table holds 2 remote ones.
TEST(MatchGrants, TheTableHoldsTheLocalKeysAndTwoRemoteEntries) {
  size_t remote_entries = 0;
  for (const auto& [key, entries] : authority().grants.allowed) {
    EXPECT_TRUE(key.starts_with("shell:")) << key;
    // A key can carry local and remote entries together, as shell:event|emit does, so the count
    // goes through the entries rather than the keys.
    for (const auto& entry : entries) remote_entries += entry.caller_context.is_local() ? 0 : 1;
  }
  EXPECT_EQ(authority().grants.allowed.size(), 130u);
  EXPECT_EQ(remote_entries, 2u);
  EXPECT_TRUE(authority().grants.denied.empty());
}

TEST(Scopes, FolderListingAndFileReadingCoverEveryPathOtherCallsNone) {
  const auto& a = authority();
  // Runs both stages for the main window and a local caller: the grants that match the key give
  // the scopes, and only those scopes judge the value.
  auto decide = [&](const std::string& key, const std::string& service, const std::string& member,
                    const std::string& value) {
    const auto grants = a.grants.match_grants(key, "main", "main", kLocal);
    return shell::scope_allows(a.scopes.gather(grants, service), member, value);
  };
  EXPECT_TRUE(decide("shell:fs|read_dir", "fs", "path", "/mnt/other-drive/music/deep/er/still"));
  EXPECT_TRUE(decide("shell:fs|read_file", "fs", "path", "/etc/hostname"));
  EXPECT_FALSE(decide("shell:fs|read_dir", "fs", "path", "relative/folder"));
  // read_text_file and exists have matching grants in the table above, 1 and 2 of them, yet these
  // paths are refused: a grant alone doesn't open a path.
  EXPECT_FALSE(decide("shell:fs|read_text_file", "fs", "path", "/home/user/overlay.html"));
  EXPECT_FALSE(decide("shell:fs|exists", "fs", "path", "/home/user"));
  for (const char* url :
       {"mailto:a@example.com", "tel:+81-3-0000", "http://example.com/x", "https://studio.example/"}) {
    EXPECT_TRUE(decide("shell:opener|open_url", "opener", "url", url)) << url;
  }
  // The file, ftp and javascript schemes are refused, as is a bare path. The upper-case HTTPS is
  // refused too, while the upper-case host in the caller cases above matches.
  for (const char* url :
       {"file:///etc/passwd", "ftp://example.com/", "javascript:alert(1)", "/etc/passwd", "HTTPS://x"}) {
    EXPECT_FALSE(decide("shell:opener|open_url", "opener", "url", url)) << url;
  }
}

TEST(GlobPattern, MatchesWholeLabels) {
  // A pattern has to cover the label from end to end: m*n takes main but not mainx. A backslash
  // makes the next character literal, so \* matches a star and not the letter a.
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {"*", "main", true},       {"*", "", true},
      {"main", "main", true},    {"main", "Main", false},
      {"main", "main2", false},  {"ma?n", "main", true},
      {"m*n", "main", true},     {"m*n", "mainx", false},
      {"[mn]ain", "nain", true}, {"[!m]ain", "main", false},
      {"[a-c]x", "bx", true},    {"\\*", "*", true},
      {"\\*", "a", false},       {"*-monitor", "youtube-chat-monitor", true}};
  for (const auto& [pattern, label, expected] : cases) {
    auto glob = shell::GlobPattern::parse(pattern);
    ASSERT_TRUE(glob) << pattern;
    EXPECT_EQ(glob->matches(label), expected) << pattern << " ~ " << label;
  }
  // An unclosed bracket and a backslash with nothing after it make parse fail rather than match
  // literally.
  EXPECT_FALSE(shell::GlobPattern::parse("[main"));
  EXPECT_FALSE(shell::GlobPattern::parse("main\\"));
}

// In turn: empty text, no scheme, no host, a brace group in the host and a query after the path.
TEST(UrlPattern, RejectsWhatItCannotParse) {
  for (const char* source : {"", "youtube.com", "https://", "https://{a,b}.com/*", "https://x.com/*?q"}) {
    EXPECT_FALSE(shell::UrlPattern::parse(source)) << source;
  }
}

}  // namespace
