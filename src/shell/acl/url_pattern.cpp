/*
 * Turns address patterns into scheme, host and path parts and tests full addresses against them.
 * Parsing refuses syntax the matcher has no meaning for, so matching needs to know only literal
 * text and "*". Both sides put scheme and host in lower case before they are compared, while the
 * path keeps its case.
 */
#include "shell/acl/url_pattern.hpp"

#include <glib.h>

#include <algorithm>

namespace shell {
namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

bool uses_unsupported_syntax(std::string_view component) {
  return component.find_first_of("{}()+?:\\") != std::string_view::npos;
}

}  // namespace

// Remembers only the latest "*" and, on a mismatch, lets it take one more character. For "a*bc"
// and "abbc", the star first takes nothing, "c" fails on the second "b", the star then takes the
// first "b" and the rest matches.
bool wildcard_matches(std::string_view pattern, std::string_view text) {
  size_t pi = 0, ti = 0, star = std::string_view::npos, star_text = 0;
  while (ti < text.size()) {
    // Tested before the literal case, so that a "*" in the text cannot use up the pattern's
    // wildcard as a plain character.
    if (pi < pattern.size() && pattern[pi] == '*') {
      star = pi++;
      star_text = ti;
    } else if (pi < pattern.size() && pattern[pi] == text[ti]) {
      ++pi;
      ++ti;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ti = ++star_text;
    } else {
      return false;
    }
  }
  while (pi < pattern.size() && pattern[pi] == '*') ++pi;
  return pi == pattern.size();
}

std::expected<UrlPattern, std::string> UrlPattern::parse(std::string_view source) {
  const std::string text(source);
  const size_t scheme_end = text.find("://");
  if (scheme_end == std::string::npos || scheme_end == 0) {
    return std::unexpected("URL pattern `" + text + "` has no scheme and host");
  }
  UrlPattern pattern;
  pattern.source_ = text;
  pattern.protocol_ = lower(text.substr(0, scheme_end));
  const std::string rest = text.substr(scheme_end + 3);
  const size_t path_start = rest.find('/');
  pattern.hostname_ = lower(rest.substr(0, path_start));
  pattern.pathname_ = path_start == std::string::npos ? "/*" : rest.substr(path_start);
  if (pattern.pathname_ == "/" || pattern.pathname_.empty()) pattern.pathname_ = "/*";
  if (pattern.hostname_.empty()) return std::unexpected("URL pattern `" + text + "` has no host");
  for (const std::string* component : {&pattern.protocol_, &pattern.hostname_, &pattern.pathname_}) {
    if (uses_unsupported_syntax(*component)) {
      return std::unexpected("URL pattern `" + text + "` uses syntax this shell does not support");
    }
  }
  if (pattern.pathname_.find_first_of("?#") != std::string::npos) {
    return std::unexpected("URL pattern `" + text + "` gives a query or fragment");
  }
  return pattern;
}

bool UrlPattern::matches(std::string_view url) const {
  const std::string owned(url);
  // The flag keeps percent-escapes in the path undecoded, so the pattern is compared with the path
  // as written.
  GUri* uri = g_uri_parse(owned.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (!uri) return false;
  const std::string scheme = lower(g_uri_get_scheme(uri));
  const char* host = g_uri_get_host(uri);
  const std::string hostname = lower(host ? host : "");
  const int port = g_uri_get_port(uri);
  const bool default_port = port == -1 || (scheme == "https" && port == 443) || (scheme == "http" && port == 80);
  const std::string path = g_uri_get_path(uri);
  const bool has_user = g_uri_get_user(uri) != nullptr;
  // The strings above are copies because GLib's pointers die with the URI here.
  g_uri_unref(uri);
  return !has_user && default_port && wildcard_matches(protocol_, scheme) && wildcard_matches(hostname_, hostname) &&
         wildcard_matches(pathname_, path.empty() ? "/" : path);
}

}  // namespace shell
