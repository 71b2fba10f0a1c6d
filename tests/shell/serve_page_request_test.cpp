/*
 * Checks how a page URL becomes a response with a status, a type, a body and headers. A URL's path
 * is decoded and normalised to a table key, looked up as it is and with the HTML fallbacks, and
 * answered with /index.html when nothing matches; a table without that document gives a 500
 * instead. The type is chosen from the requested path and the bytes found. Later tests check the
 * key and type functions on their own, which explains the less obvious request cases.
 */
#include <gtest/gtest.h>

#include "shell/assets/serve_page_request.hpp"
#include "shell/page_table_fixture.hpp"

namespace {

constexpr std::string_view kOrigin = "tandrel://localhost";

struct Served {
  int status;
  std::string type;
  std::string body;
};

// Passes the same origin for both arguments and default security settings. The body is copied into
// a string, so the result stays valid after the temporary table is gone.
Served serve(const shell::PageAssetTable& table, std::string_view url) {
  const shell::PageResponse r = shell::serve_page_request(url, kOrigin, kOrigin, table, shell::SecuritySettings{});
  return {r.status, r.content_type, std::string(r.body.begin(), r.body.end())};
}

struct Case {
  std::string url;
  std::string body;
  std::string type;
};

class ServePageRequest : public ::testing::TestWithParam<Case> {};

// Each case is answered with 200, fallbacks included, so it takes the body to tell a real hit from
// the document.
TEST_P(ServePageRequest, AnswersFromTheTable) {
  const auto fixture = test::standard_page();
  const Served served = serve(fixture.table(), GetParam().url);
  EXPECT_EQ(served.status, 200);
  EXPECT_EQ(served.type, GetParam().type);
  EXPECT_EQ(served.body, GetParam().body);
}

// The type follows the requested path, not the file that answered: /Vite.svg misses, gets the
// document and is still image/svg+xml. For missing.js the HTML in the body overrides the
// extension, so it is text/html. %41 decodes to a capital A, which makes the key
// /Assets/index-T1.js and misses, while %61 and %31 give the real key. /about is found as
// /about/index.html and /index as /index.html.
INSTANTIATE_TEST_SUITE_P(
    Paths, ServePageRequest,
    ::testing::Values(
        // The bare origin and "/" give the document.
        Case{"tandrel://localhost", test::kDocument, "text/html"},
        Case{"tandrel://localhost/", test::kDocument, "text/html"},
        Case{"tandrel://localhost/index.html", test::kDocument, "text/html"},
        // Query and fragment play no part.
        Case{"tandrel://localhost/index.html?x=1#top", test::kDocument, "text/html"},
        Case{"tandrel://localhost/assets/index-T1.js?v=2", test::kScript, "text/javascript"},
        Case{"tandrel://localhost/assets/index-T2.css#f", test::kStyle, "text/css"},
        Case{"tandrel://localhost/vite.svg", test::kIcon, "image/svg+xml"},
        // Percent-escaped letters, doubled separators, "." segments and backslashes.
        Case{"tandrel://localhost/%61ssets/index-T%31.js", test::kScript, "text/javascript"},
        Case{"tandrel://localhost/%41ssets/index-T1.js", test::kDocument, "text/html"},
        Case{"tandrel://localhost//assets///index-T1.js", test::kScript, "text/javascript"},
        Case{"tandrel://localhost/./assets/./index-T1.js", test::kScript, "text/javascript"},
        Case{"tandrel://localhost/assets%5Cindex-T1.js", test::kScript, "text/javascript"},
        Case{"tandrel://localhost/assets\\index-T1.js", test::kScript, "text/javascript"},
        // ".." stays in the key and reaches nothing.
        Case{"tandrel://localhost/assets/../vite.svg", test::kDocument, "image/svg+xml"},
        Case{"tandrel://localhost/assets/../index.html", test::kDocument, "text/html"},
        // ".html" and "/index.html" fallbacks.
        Case{"tandrel://localhost/index", test::kDocument, "text/html"},
        Case{"tandrel://localhost/about", "<html><body>about</body></html>", "text/html"},
        Case{"tandrel://localhost/about/", "<html><body>about</body></html>", "text/html"},
        // Unknown paths and another letter case get the document, as HTML.
        Case{"tandrel://localhost/assets/", test::kDocument, "text/html"},
        Case{"tandrel://localhost/settings", test::kDocument, "text/html"},
        Case{"tandrel://localhost/assets/missing.js", test::kDocument, "text/html"},
        Case{"tandrel://localhost/assets/INDEX-T1.JS", test::kDocument, "text/html"},
        Case{"tandrel://localhost/Vite.svg", test::kDocument, "image/svg+xml"},
        // "%" without two hex digits stays as it is.
        Case{"tandrel://localhost/%zz.css", test::kDocument, "text/html"},
        // Another origin names no path at all.
        Case{"https://example.com/assets/index-T1.js", test::kDocument, "text/html"}));

TEST(ServePageRequestHeaders, CarriesTheWindowOriginAndNoPolicy) {
  const auto fixture = test::standard_page();
  const auto r = shell::serve_page_request("tandrel://localhost/index.html", kOrigin, "tandrel://localhost",
                                           fixture.table(), shell::SecuritySettings{});
  // Default settings add no policy header, which leaves the origin header alone.
  ASSERT_EQ(r.headers.size(), 1u);
  EXPECT_EQ(r.headers[0].first, "Access-Control-Allow-Origin");
  EXPECT_EQ(r.headers[0].second, "tandrel://localhost");
}

TEST(ServePageRequestHeaders, ExtraHeadersComeFirst) {
  const auto fixture = test::standard_page();
  shell::SecuritySettings security;
  security.headers = std::map<std::string, std::string>{{"X-Test", "1"}};
  const auto r = shell::serve_page_request("tandrel://localhost/", kOrigin, kOrigin, fixture.table(), security);
  ASSERT_EQ(r.headers.size(), 2u);
  EXPECT_EQ(r.headers[0].first, "X-Test");
  EXPECT_EQ(r.headers[1].first, "Access-Control-Allow-Origin");
}

TEST(ServePageRequestFailure, WithoutTheDocumentEveryUnknownPathIs500) {
  // With no /index.html the last fallback fails too, which is what leads to the error answer.
  const test::PageTableFixture fixture(std::vector<std::pair<std::string, std::string>>{{"/assets/a.js", "1;"}});
  // The second text is the path as the error names it: without its outer slashes, index.html for
  // the bare root, and percent-decoded. %E2%82%AC decodes to the one character U+20AC; %FF is not
  // valid UTF-8 and becomes U+FFFD, the bytes EF BF BD.
  for (const auto& [url, path] : std::vector<std::pair<std::string, std::string>>{
           {"tandrel://localhost/", "index.html"},
           {"tandrel://localhost/nothing/here/", "nothing/here"},
           {"tandrel://localhost/%E2%82%ACuro", "\xE2\x82\xAC" "uro"},
           {"tandrel://localhost/%FF", "\xEF\xBF\xBD"}}) {
    const auto r = shell::serve_page_request(url, kOrigin, kOrigin, fixture.table(), shell::SecuritySettings{});
    EXPECT_EQ(r.status, 500) << url;
    EXPECT_EQ(r.content_type, "text/plain");
    EXPECT_EQ(std::string(r.body.begin(), r.body.end()), "asset not found: " + path);
    ASSERT_EQ(r.headers.size(), 1u);
    EXPECT_EQ(r.headers[0].first, "Access-Control-Allow-Origin");
  }
  // A file that is in the table is still served without the document.
  EXPECT_EQ(serve(fixture.table(), "tandrel://localhost/assets/a.js").body, "1;");
}

TEST(ServePageRequestRepeat, TwoRequestsGiveIdenticalBodies) {
  const auto fixture = test::standard_page();
  EXPECT_EQ(serve(fixture.table(), "tandrel://localhost/assets/index-T1.js").body,
            serve(fixture.table(), "tandrel://localhost/assets/index-T1.js").body);
}

TEST(PageAssetKey, NormalisesSeparatorsAndDots) {
  // Separators of either kind collapse into one slash, a leading slash is added and a trailing one
  // dropped, and single-dot segments vanish: ./a/./b/. becomes /a/b. Two or more dots are an
  // ordinary segment, so a/../b isn't resolved.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "/"},           {"/", "/"},           {"index.html", "/index.html"}, {"//a//b", "/a/b"},
      {"\\a\\b", "/a/b"},  {"./a/./b/.", "/a/b"}, {"a/../b", "/a/../b"},       {"..", "/.."},
      {"a\\/b", "/a/b"},   {"...", "/..."}};
  for (const auto& [path, key] : cases) EXPECT_EQ(shell::page_asset_key(path), key) << path;
}

TEST(PageContentType, ExtensionsSignaturesAndSvg) {
  const std::vector<std::uint8_t> none;
  const std::string html_text = "  <HTML><body></body></HTML>";
  const std::vector<std::uint8_t> html(html_text.begin(), html_text.end());
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0};
  // An empty body leaves the choice to the extension; a name without a dot is taken whole, so css
  // gives text/css, and an unknown one falls back to text/html. A PNG signature overrides .txt and
  // .js. HTML text overrides .js, despite leading spaces and capitals, but not .svg.
  const std::vector<std::tuple<std::string, std::vector<std::uint8_t>, std::string>> cases = {
      {"a.css", none, "text/css"},       {"a.less", none, "text/css"},
      {"a.sass", none, "text/css"},      {"a.styl", none, "text/css"},
      {"a.csv", none, "text/csv"},       {"a.html", none, "text/html"},
      {"a.ico", none, "image/vnd.microsoft.icon"},
      {"a.js", none, "text/javascript"}, {"a.mjs", none, "text/javascript"},
      {"a.json", none, "application/json"}, {"a.jsonld", none, "application/ld+json"},
      {"a.mp4", none, "video/mp4"},      {"a.bin", none, "application/octet-stream"},
      {"a.rtf", none, "application/rtf"}, {"a.svg", none, "image/svg+xml"},
      {"a.txt", none, "text/plain"},     {"a.unknown", none, "text/html"},
      {"css", none, "text/css"},         {"noext", none, "text/html"},
      {"a.js", html, "text/html"},       {"a.svg", html, "image/svg+xml"},
      {"a.txt", png, "image/png"},       {"a.js", png, "image/png"}};
  for (const auto& [path, body, type] : cases) EXPECT_EQ(shell::page_content_type(path, body), type) << path;
}

}  // namespace
