/*
 * Covers the steps that a page's message goes through: a size limit, parse_envelope, which turns
 * the text into command, arguments and address, classify_caller, which sets the address against
 * the own origin, and route_page_call, which refuses the call or hands it to the command router or
 * a service. The steps are tested one at a time, then RouteProbe joins classification and routing
 * with two recording handlers. Refusals are compared by their full text, so a reworded message
 * fails here. The last test covers a Reply that is dropped before it answers.
 */
#include <gtest/gtest.h>

#include "shell/acl/grant_authority.hpp"
#include "shell/bounded_json.hpp"
#include "shell/ipc.hpp"
#include "support/fastest_run.hpp"
#include "support/recording_reply.hpp"
#include "support/test_app.hpp"

namespace {

constexpr std::string_view kOrigin = "tandrel://localhost";

TEST(ParseEnvelope, ReadsCommandArgumentsAndAddress) {
  const auto envelope = shell::parse_envelope(R"({"cmd":"greet","args":{"name":"x"},"url":"tandrel://localhost/"})");
  ASSERT_TRUE(envelope);
  EXPECT_EQ(envelope->cmd, "greet");
  EXPECT_EQ(envelope->args, nlohmann::ordered_json({{"name", "x"}}));
  EXPECT_EQ(envelope->url, "tandrel://localhost/");
}

// The arguments keep the page's key order, nested objects included.
TEST(ParseEnvelope, KeepsThePagesKeyOrder) {
  const auto envelope =
      shell::parse_envelope(R"({"cmd":"shell:store|set","args":{"path":"track.json","key":"playlists",)"
                            R"("value":{"Legacy":{"tracks":[],"id":2},"Standby List":{},"Chill":{}}},"url":"u"})");
  ASSERT_TRUE(envelope);
  // Comparing the dumped text makes order count. A sorting map would write key before path and
  // Chill before Legacy.
  EXPECT_EQ(envelope->args.dump(),
            R"({"path":"track.json","key":"playlists","value":{"Legacy":{"tracks":[],"id":2},"Standby List":{},)"
            R"("Chill":{}}})");
}

// The pop-out page's emit with one member per key, every member the same.
std::string emit_of(std::size_t keys, std::string_view member) {
  std::string text = R"({"cmd":"shell:event|emit","args":{"event":"chat-json-received","payload":{)";
  for (std::size_t i = 0; i < keys; ++i) {
    // The comma goes before every member but the first: two keys with {} give "k0":{},"k1":{} as
    // the payload's members.
    text += (i > 0 ? ",\"k" : "\"k") + std::to_string(i) + "\":";
    text += member;
  }
  return text + R"(}},"url":"https://www.youtube.com/live_chat"})";
}

// Reading is linear in the message: 40,000 empty objects cost about what
// 40,000 numbers cost (a reader that copies or searches per member spends
// hundreds of times more on the objects).
TEST(ParseEnvelope, ReadsManyObjectsInTimeLinearInTheMessage) {
  const std::string objects = emit_of(40'000, "{}");
  const std::string numbers = emit_of(40'000, "0");
  const auto read = [](const std::string& text) { return [&text] { ASSERT_TRUE(shell::parse_envelope(text)); }; };
  // Dividing two timings from the same run largely cancels the machine's speed, so the limit of 10
  // needs no tuning per machine.
  const double ratio = test::fastest_run_seconds(3, read(objects)) / test::fastest_run_seconds(3, read(numbers));
  EXPECT_LT(ratio, 10.0) << "empty objects read " << ratio << " times slower than numbers";
}

TEST(OversizedMessage, ARemotePageSendsAtMostEightMiB) {
  using shell::CallerKind;
  const std::size_t bound = shell::kMaxRemoteMessageBytes;
  EXPECT_EQ(bound, 8u * 1024 * 1024);
  // The bound itself still passes and one byte more is refused; a local page may send 64 times as
  // much. Only the byte count is passed, so the last case builds no 512 MiB text.
  const std::vector<std::tuple<std::size_t, CallerKind, bool>> cases = {
      {bound, CallerKind::remote, false},
      {bound + 1, CallerKind::remote, true},
      {64 * bound, CallerKind::local, false},
  };
  for (const auto& [bytes, caller, refused] : cases) {
    const auto refusal = shell::oversized_message(bytes, caller);
    EXPECT_EQ(refusal.value_or("accepted"),
              refused ? "invalid IPC message: larger than 8388608 bytes from a remote page" : "accepted")
        << bytes;
  }
}

// A missing cmd and one of the wrong type give the same error. The array shows that valid JSON
// isn't enough; the top level has to be an object.
TEST(ParseEnvelope, RejectsMalformedMessages) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "invalid IPC message: not JSON"},
      {"{", "invalid IPC message: not JSON"},
      {"[1]", "invalid IPC message: not an object"},
      {R"({"args":{},"url":"x"})", "invalid IPC message: `cmd` must be a string"},
      {R"({"cmd":5,"url":"x"})", "invalid IPC message: `cmd` must be a string"},
      {R"({"cmd":"greet"})", "invalid IPC message: `url` must be a string"},
  };
  for (const auto& [text, error] : cases) {
    const auto envelope = shell::parse_envelope(text);
    ASSERT_FALSE(envelope) << text;
    EXPECT_EQ(envelope.error(), error);
  }
}

// A JavaScript string may hold half of a surrogate pair; the page's
// JSON.stringify writes it as an escape that the JSON reader alone refuses.
TEST(ParseEnvelope, ReadsUnpairedSurrogateEscapesAsReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"(\ud83d)", fffd},
      {R"(a\ud83db)", "a" + fffd + "b"},
      {R"(\uDE00 low)", fffd + " low"},
      {R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
      {R"(\ud83d\ud83d\ude00)", fffd + "\xF0\x9F\x98\x80"},
      {R"(\ude00\ud83d)", fffd + fffd},
      {R"(\ud83d\u0041)", fffd + "A"},
      {R"(\\ud83d)", R"(\ud83d)"},
      {R"(\\\ud83d)", "\\" + fffd},
      {R"(\u00e9\"\n)", "\xC3\xA9\"\n"},
  };
  for (const auto& [escaped, text] : cases) {
    const auto envelope =
        shell::parse_envelope(R"({"cmd":"x","args":{"s":")" + escaped + R"(","t":"\ud800"},"url":"u"})");
    ASSERT_TRUE(envelope) << escaped << ": " << envelope.error();
    EXPECT_EQ(envelope->args["s"], text) << escaped;
    EXPECT_EQ(envelope->args["t"], fffd);
  }
  // The text breaks off inside the url string, so it must still fail as JSON; replacing the half
  // doesn't make it whole.
  EXPECT_EQ(shell::parse_envelope(R"({"cmd":"x","url":"\ud83d)").error(), "invalid IPC message: not JSON");
}

// Gives valid JSON at each depth from 1 up: nested_arrays(2) is [[]].
std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Deep nesting would overflow the UI thread's stack where the value is
// copied or written out; it is refused before anything recurses into it.
TEST(ParseEnvelope, RefusesNestingBeyondTheBoundOnBothChatPaths) {
  const std::vector<std::pair<std::string, std::string>> paths = {
      {R"({"url":"https://www.youtube.com/live_chat","cmd":"shell:event|emit","args":{"event":"chat-json-received","payload":)",
       "}}"},
      {R"({"url":"tandrel://localhost/","cmd":"handle_chat_json_response","args":{"data":)", "}}"},
  };
  for (const auto& [head, tail] : paths) {
    // The envelope and the arguments take two of the levels.
    const auto deepest = shell::parse_envelope(head + nested_arrays(shell::kMaxJsonDepth - 2) + tail);
    EXPECT_TRUE(deepest) << head;
    // With the 512 levels the error names, 510 arrays are the most that fit and 511 make 513
    // levels. The larger depths check that the refusal itself survives deep input.
    for (std::size_t depth :
         {std::size_t{shell::kMaxJsonDepth - 1}, std::size_t{10'000}, std::size_t{100'000}, std::size_t{200'000}}) {
      const auto envelope = shell::parse_envelope(head + nested_arrays(depth) + tail);
      ASSERT_FALSE(envelope) << head << depth;
      EXPECT_EQ(envelope.error(), "invalid IPC message: nested deeper than 512 levels");
    }
  }
}

TEST(ClassifyCaller, OnlyTheOwnOriginIsLocal) {
  using shell::CallerKind;
  // localhost.example.com and localhostx both begin with the origin's text, so a plain prefix test
  // would take them for local. An empty address and about:blank fall to remote, the kind with
  // fewer rights.
  const std::vector<std::pair<std::string, CallerKind>> cases = {
      {"tandrel://localhost", CallerKind::local},
      {"tandrel://localhost/", CallerKind::local},
      {"tandrel://localhost/index.html?x#y", CallerKind::local},
      {"tandrel://localhost.example.com/", CallerKind::remote},
      {"tandrel://localhostx/", CallerKind::remote},
      {"https://www.youtube.com/live_chat?is_popout=1&v=x", CallerKind::remote},
      {"about:blank", CallerKind::remote},
      {"", CallerKind::remote},
  };
  for (const auto& [url, kind] : cases) EXPECT_EQ(shell::classify_caller(url, kOrigin), kind) << url;
}

// Routes one call and reports where it went: "router:<name>",
// "service:<service>|<op>", or the refusal text.
struct RouteProbe {
  test::TestApp app;
  shell::GrantAuthority authority = shell::build_grant_authority();
  // Kept across calls to route, so the last element belongs to the latest call that reached a
  // handler.
  std::vector<std::string> reached;

  std::string route(std::string cmd, nlohmann::json args, std::string url, std::string window = "main") {
    shell::CallRouting routing{
        &authority,
        [this](shell::CommandCall& call) {
          // Returning false without answering lets route_page_call reject the call; for Greet the
          // page gets "Command Greet not found".
          if (call.name != "greet") return false;
          reached.push_back("router:" + call.name);
          call.reply.resolve(nullptr);
          return true;
        },
        [this](shell::ServiceCall& call) {
          // The number after the slash is how many grants came with the call: read_dir from main
          // gives 3, as in the grant table test.
          reached.push_back("service:" + call.service + "|" + call.op + "/" + std::to_string(call.grants.size()));
          call.reply.resolve(nullptr);
        }};
    test::AnswerBox box;
    // Has to come before the next statement, which moves url away.
    const auto kind = shell::classify_caller(url, kOrigin);
    shell::route_page_call({std::move(cmd), std::move(args), std::move(url)}, kind, std::move(window), app.handle(),
                           routing, box.reply());
    const auto answer = box.peek();
    if (!answer) return "unanswered";
    if (!answer->ok) return answer->error;
    return reached.empty() ? "?" : reached.back();
  }
};

// A remote page gets the ACL refusal even for greet, which exists, while a local page learns that
// a name is not found. The remote emit also depends on its event: chat-json-received passes, and
// the same name with a capital C is refused. credentials|get and clipboard|read_text reach their
// service with 0 grants, in these cases only from a local page in main, so something other than
// matched entries admits them.
TEST(RoutePageCall, DecidesByCallerGrantAndName) {
  RouteProbe probe;
  const std::string local = "tandrel://localhost/index.html";
  const std::string popout = "https://www.youtube.com/live_chat?is_popout=1&v=x";
  const nlohmann::json chat = {{"event", "chat-json-received"}, {"payload", {{"a", 1}}}};
  const std::vector<std::tuple<std::string, nlohmann::json, std::string, std::string, std::string>> cases = {
      {"greet", {{"name", "x"}}, local, "main", "router:greet"},
      {"greet", {{"name", "x"}}, local, "other", "router:greet"},
      {"Greet", {}, local, "main", "Command Greet not found"},
      {"play_bgm", {}, local, "main", "Command play_bgm not found"},
      {"greet", {}, popout, "youtube-chat-monitor", "Command greet not allowed by ACL"},
      {"handle_chat_json_response",
       {},
       popout,
       "youtube-chat-monitor",
       "Command handle_chat_json_response not allowed by ACL"},
      {"shell:fs|read_dir", {}, local, "main", "service:fs|read_dir/3"},
      {"shell:fs|write_file", {}, local, "main", "Command shell:fs|write_file not allowed by ACL"},
      {"shell:window_state|filename", {}, local, "other", "Command shell:window_state|filename not allowed by ACL"},
      {"shell:event|emit", chat, popout, "youtube-chat-monitor", "service:event|emit/1"},
      {"shell:event|emit",
       {{"event", "chat-message-received"}},
       popout,
       "youtube-chat-monitor",
       "Command shell:event|emit not allowed by ACL"},
      {"shell:event|emit",
       {{"event", "Chat-json-received"}},
       popout,
       "youtube-chat-monitor",
       "Command shell:event|emit not allowed by ACL"},
      {"shell:event|emit", chat, "http://www.youtube.com/live_chat", "youtube-chat-monitor",
       "Command shell:event|emit not allowed by ACL"},
      {"shell:event|emit", {{"event", "anything"}}, local, "main", "service:event|emit/1"},
      {"shell:credentials|get", {{"name", "obs"}}, local, "main", "service:credentials|get/0"},
      {"shell:credentials|get", {{"name", "obs"}}, local, "other", "Command shell:credentials|get not allowed by ACL"},
      {"shell:credentials|get", {{"name", "obs"}}, popout, "main", "Command shell:credentials|get not allowed by ACL"},
      {"shell:clipboard|read_text", {}, local, "main", "service:clipboard|read_text/0"},
      {"shell:clipboard|read_text", {}, local, "other", "Command shell:clipboard|read_text not allowed by ACL"},
      {"shell:clipboard|read_text", {}, popout, "main", "Command shell:clipboard|read_text not allowed by ACL"},
  };
  for (const auto& [cmd, args, url, window, expected] : cases) {
    EXPECT_EQ(probe.route(cmd, args, url, window), expected) << cmd << " from " << url << " in " << window;
  }
}

// The inner block ends the reply's life before it resolves, and its destructor has to reject, so
// that a handler that forgets to answer doesn't leave the page waiting.
TEST(Reply, DroppedUnansweredRejects) {
  test::AnswerBox box;
  { shell::Reply reply = box.reply(); }
  ASSERT_TRUE(box.peek());
  EXPECT_FALSE(box.peek()->ok);
}

}  // namespace
