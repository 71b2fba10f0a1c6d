/*
 * Sends real requests from the HTTP client to loopback servers and checks headers, redirects, body
 * handling, limits, error texts and certificate checks. A server's handler decides the answer to
 * each request, and the server records what it saw, so a test can compare both ends. An unusable
 * answer arrives as an error text, whereas an HTTP error status is still a result. Limits are set
 * per test through the settings, which keeps the failing cases short.
 */
#include <gtest/gtest.h>

#include <set>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "loopback_http_server.hpp"
#include "test_certificates.hpp"
#include "youtube/http_get.hpp"
#include "youtube_test_support.hpp"

namespace {

using youtube::HttpClientSettings;
using ytest::Answer;
using ytest::LoopbackHttpServer;

// Fetches with a fixed user agent. An empty `wants_body` is replaced by one that accepts the body,
// so tests that do not care about the decision still get the text.
std::expected<youtube::HttpGetResult, std::string> get(const std::string& url,
                                                       const HttpClientSettings& settings = ytest::test_settings(),
                                                       const youtube::WantsBody& wants_body = {}) {
  const youtube::WantsBody read_all = [](const youtube::HttpResponse&) { return true; };
  return youtube::http_get({url, "Agent/1.0 (test; x)", 10}, settings, wants_body ? wants_body : read_all);
}

// A port on 127.0.0.1 that nothing listens on.
unsigned short closed_port() {
  boost::asio::io_context io;
  // Port 0 takes a free port from the system. The acceptor closes when the function returns, so a
  // later connect is refused.
  boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return acceptor.local_endpoint().port();
}

TEST(HttpGet, SendsOnlyTheUserAgentBesideTheDefaultAccept) {
  LoopbackHttpServer server([](const ytest::SeenRequest&) { return ytest::page("ok"); });
  const auto result = get(server.url("/page?x=1"));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->text, "ok");
  EXPECT_EQ(result->response.status, 200);
  EXPECT_EQ(result->response.final_url, server.url("/page?x=1"));

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  // A set of names ignores header order, and the exact comparison fails on any additional header.
  std::set<std::string> names;
  for (const auto& header : requests[0].headers) names.insert(header.first);
  EXPECT_EQ(names, (std::set<std::string>{"host", "user-agent", "accept"}));
  EXPECT_EQ(requests[0].header("user-agent"), "Agent/1.0 (test; x)");
  EXPECT_EQ(requests[0].header("accept"), "*/*");
}

// /hop/N redirects to /hop/N-1 with every redirect status, relative and absolute.
Answer hops(const LoopbackHttpServer& server, const ytest::SeenRequest& request) {
  // The hop number picks status and form: 7 gives 7 % 5 = 2, a 303, and being odd a relative
  // `/hop/6`; 10 gives a 301 to the absolute address of `/hop/9`. Ten hops in a row thus use each
  // status twice.
  static constexpr unsigned kStatuses[] = {301, 302, 303, 307, 308};
  if (request.target == "/loop") return ytest::redirect_to("/loop");
  // Drops the five characters of `/hop/`.
  const int n = std::stoi(request.target.substr(5));
  if (n == 0) return ytest::page("arrived");
  const std::string next = "/hop/" + std::to_string(n - 1);
  return ytest::redirect_to(n % 2 ? next : server.url(next), kStatuses[n % 5]);
}

TEST(HttpGet, FollowsAtMostTenRedirects) {
  // The handler needs the server's own address but is passed to its constructor, so it goes
  // through a pointer that is set before the first request.
  LoopbackHttpServer* self = nullptr;
  LoopbackHttpServer server([&](const ytest::SeenRequest& request) { return hops(*self, request); });
  self = &server;

  // Ten redirects lead from `/hop/10` to `/hop/0`, exactly the number allowed.
  const auto ten = get(server.url("/hop/10"));
  ASSERT_TRUE(ten) << ten.error();
  EXPECT_EQ(ten->response.final_url, server.url("/hop/0"));
  EXPECT_EQ(ten->text, "arrived");

  for (const char* path : {"/hop/11", "/loop"}) {
    const size_t before = server.requests().size();
    const auto too_many = get(server.url(path));
    ASSERT_FALSE(too_many) << path;
    EXPECT_NE(too_many.error().find("redirects"), std::string::npos) << too_many.error();
    // The first request plus ten followed redirects make 11; the eleventh redirect is reported
    // without being fetched. The count before the call is subtracted because both paths share one
    // server.
    EXPECT_EQ(server.requests().size() - before, 11u) << path;
  }
}

// Statuses such as 404 and 503 come back as results with their text, and judging them is left to
// the caller. The 302 is built as an ordinary page and is handed back too.
TEST(HttpGet, StatusIsReportedNotJudged) {
  for (unsigned status : {200u, 204u, 302u, 404u, 410u, 500u, 503u}) {
    LoopbackHttpServer server(
        [&](const ytest::SeenRequest&) { return ytest::page(status == 204 ? "" : "text", status); });
    const auto result = get(server.url("/"));
    ASSERT_TRUE(result) << status << ": " << result.error();
    EXPECT_EQ(result->response.status, status);
    // A 204 still has a text, an empty one, which differs from the absent text of a skipped body.
    EXPECT_EQ(result->text, status == 204 ? "" : "text");
  }
}

// The target's body never ends, so the call can succeed only if the body is really left unread.
// The single entry in `asked` shows that the redirect itself was not put to the callback.
TEST(HttpGet, TheBodyDecisionSeesTheFinalResponseAndCanSkipTheBody) {
  LoopbackHttpServer server([](const ytest::SeenRequest& request) {
    return request.target == "/a" ? ytest::redirect_to("/b") : ytest::of_kind(Answer::Kind::endless_body);
  });
  std::vector<youtube::HttpResponse> asked;
  const auto result = get(server.url("/a"), ytest::test_settings(), [&](const youtube::HttpResponse& response) {
    asked.push_back(response);
    return false;
  });
  ASSERT_TRUE(result) << result.error();
  // The text is absent here, not empty.
  EXPECT_FALSE(result->text);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].final_url, server.url("/b"));
  EXPECT_EQ(asked[0].status, 200);
  EXPECT_EQ(result->response.final_url, server.url("/b"));
}

TEST(HttpGet, TextsThatAreNotAbsoluteAddressesFailBeforeAnythingIsSent) {
  LoopbackHttpServer server([](const ytest::SeenRequest&) { return ytest::page("x"); });
  // Cuts the known prefix off the server's address to leave the bare port.
  const std::string port = server.url("").substr(std::string("http://127.0.0.1:").size());
  // Two cases name the test server's own port, without a scheme and with ftp, so a client that
  // guessed http would show up in the request count.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "URL using bad/illegal format or missing URL"},
      {"/live", "URL using bad/illegal format or missing URL"},
      {"@pelmo_ch/live", "URL using bad/illegal format or missing URL"},
      {"127.0.0.1:" + port + "/x", "URL using bad/illegal format or missing URL"},
      {"http://", "URL using bad/illegal format or missing URL"},
      {"http://exa mple/", "URL using bad/illegal format or missing URL"},
      {"file:///etc/hostname", "not supported"},
      {"ftp://127.0.0.1:" + port + "/", "not supported"},
  };
  for (const auto& [url, words] : cases) {
    const auto result = get(url);
    ASSERT_FALSE(result) << url;
    EXPECT_NE(result.error().find(words), std::string::npos) << url << " -> " << result.error();
  }
  // Looks at the server's side: the errors came before any request.
  EXPECT_TRUE(server.requests().empty());
}

// Each case tightens one limit so that a different check ends the transfer: too little progress,
// too much total time, too large a body.
TEST(HttpGet, ServersThatFailOrNeverFinishEndWithAnErrorText) {
  struct Case {
    Answer::Kind kind;
    std::string words;
    HttpClientSettings settings;
  };
  HttpClientSettings never = ytest::test_settings();
  never.limits.stall_time = std::chrono::seconds(1);
  HttpClientSettings stalled = ytest::test_settings();
  stalled.limits.total_timeout = std::chrono::milliseconds(300);
  HttpClientSettings endless = ytest::test_settings();
  // 1 << 20 is 1048576, the number expected in the error text.
  endless.limits.max_body_bytes = 1 << 20;
  const std::vector<Case> cases = {
      {Answer::Kind::never_answer, "too slow", never},
      {Answer::Kind::stall_after_headers, "timed out", stalled},
      {Answer::Kind::endless_body, "larger than 1048576 bytes", endless},
  };
  for (const auto& c : cases) {
    LoopbackHttpServer server([&](const ytest::SeenRequest&) { return ytest::of_kind(c.kind); });
    const auto result = get(server.url("/"), c.settings);
    ASSERT_FALSE(result) << c.words;
    EXPECT_NE(result.error().find(c.words), std::string::npos) << result.error();
  }

  const auto refused = get("http://127.0.0.1:" + std::to_string(closed_port()) + "/");
  ASSERT_FALSE(refused);
  // Leaves out the first letter so that both `Connect` and `connect` match.
  EXPECT_NE(refused.error().find("onnect"), std::string::npos) << refused.error();
}

// With a limit of 1000, a body of 1000 bytes passes and one of 1001 fails, so the limit itself is
// still allowed.
TEST(HttpGet, TheBodyLimitAdmitsABodyOfExactlyItsSize) {
  HttpClientSettings settings = ytest::test_settings();
  settings.limits.max_body_bytes = 1000;
  for (size_t size : {1000u, 1001u}) {
    LoopbackHttpServer server([&](const ytest::SeenRequest&) { return ytest::page(std::string(size, 'a')); });
    const auto result = get(server.url("/"), settings);
    EXPECT_EQ(result.has_value(), size == 1000) << size;
  }
}

TEST(HttpGet, BinaryAndInvalidUtf8BodiesAreReadAsValidText) {
  // The explicit length is needed because the body starts with a NUL, which would otherwise end
  // the string at once.
  const std::string body("\x00\x01\xff<b>\xc3\x28 ok \xe2\x82", 14);
  LoopbackHttpServer server([&](const ytest::SeenRequest&) { return ytest::page(body); });
  const auto result = get(server.url("/"));
  ASSERT_TRUE(result) << result.error();
  // FF, the lone C3 and the cut-off E2 82 each become one replacement of three bytes, while the
  // `(` after C3 survives: 2 + 3 + 3 + 3 + 5 + 3 = 19 bytes.
  EXPECT_EQ(*result->text, std::string("\x00\x01\uFFFD<b>\uFFFD( ok \uFFFD", 19));
}

TEST(HttpGet, HttpsServersAreVerifiedAgainstTheGivenRootsOnly) {
  const ytest::TestCertificates certificates = ytest::make_test_certificates();
  // A second, unrelated authority, used below to show that having some root is not enough.
  const ytest::TestCertificates strangers = ytest::make_test_certificates();
  LoopbackHttpServer server([](const ytest::SeenRequest&) { return ytest::page("secret"); }, &certificates.server);

  HttpClientSettings trusted = ytest::test_settings();
  trusted.root_certificates_pem = certificates.authority_pem;
  const auto ok = get(server.url("/"), trusted);
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(ok->text, "secret");

  HttpClientSettings other = ytest::test_settings();
  other.root_certificates_pem = strangers.authority_pem;
  // Neither the plain test settings nor the stranger's root vouch for this server, so both must
  // fail with a certificate error.
  for (const HttpClientSettings& settings : {ytest::test_settings(), other}) {
    const auto refused = get(server.url("/"), settings);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("certificate"), std::string::npos) << refused.error();
  }
}

TEST(HttpGet, ThePublicRootsAreCarriedByTheProgram) {
  size_t count = 0;
  for (size_t at = 0;
       (at = youtube::kRootCertificatesPem.find("-----BEGIN CERTIFICATE-----", at)) != std::string_view::npos; ++at) {
    ++count;
  }
  EXPECT_GT(count, 100u);
}

}  // namespace
