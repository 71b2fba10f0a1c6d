/*
 * Splits URL text with GLib's parser and joins the parts again. Each part is copied into a string
 * of its own before the GUri is released, so a ParsedUrl holds no GLib memory.
 */
#include "shell/config/parsed_url.hpp"

#include <glib.h>

namespace shell {

std::string ParsedUrl::to_string() const {
  std::string text;
  text.append(scheme).append("://").append(host);
  if (port) text.append(":").append(std::to_string(*port));
  text.append(path.empty() ? "/" : path);
  if (query) text.append("?").append(*query);
  if (fragment) text.append("#").append(*fragment);
  return text;
}

std::expected<ParsedUrl, std::string> parse_url(std::string_view text) {
  // GLib needs a terminating zero, which a string_view does not promise.
  const std::string owned(text);
  GError* error = nullptr;
  GUri* uri = g_uri_parse(owned.c_str(), G_URI_FLAGS_NONE, &error);
  if (!uri) {
    std::string message = error ? error->message : "invalid URL";
    g_clear_error(&error);
    return std::unexpected(message);
  }
  ParsedUrl url;
  url.scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  if (!host || !*host) {
    g_uri_unref(uri);
    std::string message = "URL '";
    message.append(owned).append("' has no host");
    return std::unexpected(message);
  }
  url.host = host;
  // GLib answers -1 when the text names no port.
  if (g_uri_get_port(uri) != -1) url.port = g_uri_get_port(uri);
  url.path = g_uri_get_path(uri);
  if (url.path.empty()) url.path.push_back('/');
  if (const char* q = g_uri_get_query(uri)) url.query = q;
  if (const char* f = g_uri_get_fragment(uri)) url.fragment = f;
  g_uri_unref(uri);
  return url;
}

}  // namespace shell
