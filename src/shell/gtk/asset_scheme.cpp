// Local files for the application's own page, on a scheme of their own:
// tandrel-asset://localhost/<percent-encoded absolute path>. Any other page,
// and any document inside our page that is not of its origin (a data: frame),
// gets 403 and nothing else.
#include <fstream>
#include <sstream>

#include "shell/acl/scope_table.hpp"
#include "shell/config/builtin_config.hpp"
#include "shell/gtk/backend.hpp"
#include "shell/ipc.hpp"

namespace shell::gtk {
namespace {

void finish(WebKitURISchemeRequest* request, int status, const std::string& type, std::string body) {
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  if (!type.empty()) webkit_uri_scheme_response_set_content_type(response, type.c_str());
  // The page's own origin may read the answer; nothing keeps it for another
  // document, which must ask again.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", std::string(builtin::kPageOrigin).c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

bool from_own_page(Backend& backend, WebKitURISchemeRequest* request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  for (const auto& [label, entry] : backend.windows) {
    if (entry->view != view) continue;
    const char* uri = webkit_web_view_get_uri(view);
    return uri && classify_caller(uri, builtin::kPageOrigin) == CallerKind::local;
  }
  return false;
}

// The document that made the request, as WebKit names it in the request's
// Origin (never set by the page's scripts). The page loads its thumbnails as
// CORS requests, which carry the origin of the requesting document: "null"
// for a document of no origin such as a data: frame. A request without one
// cannot be told apart from such a frame's, and is refused too.
bool from_own_document(WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  return origin && std::string_view(origin) == builtin::kPageOrigin;
}

std::string requested_path(const char* uri) {
  std::string_view text = uri;
  text = text.substr(0, text.find_first_of("?#"));
  const std::string_view origin = builtin::kAssetOrigin;
  if (!text.starts_with(origin)) return {};
  const std::string encoded(text.substr(origin.size()));
  char* decoded = g_uri_unescape_string(encoded.c_str(), nullptr);
  if (!decoded) return {};
  std::string path = decoded;
  g_free(decoded);
  return path;
}

void on_asset_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& backend = *static_cast<Backend*>(data);
  const SecuritySettings& security = backend.context.config.app.security;
  const std::string path = requested_path(webkit_uri_scheme_request_get_uri(request));
  if (!security.asset_access_enabled || !from_own_page(backend, request) || !from_own_document(request)) {
    return finish(request, 403, "", "");
  }
  ScopeLists scope{{}, {}};
  for (const auto& allow : security.asset_access.allow) scope.allow.push_back({{"path", allow}});
  for (const auto& deny : security.asset_access.deny) scope.deny.push_back({{"path", deny}});
  if (path.empty() || !scope_allows({&scope}, "path", path)) return finish(request, 403, "", "");

  std::ifstream in(path, std::ios::binary);
  std::ostringstream body;
  if (in) body << in.rdbuf();
  if (!in || in.bad()) return finish(request, 404, "text/plain", "cannot read " + path);
  std::string bytes = body.str();
  gboolean uncertain = FALSE;
  gchar* content_type =
      g_content_type_guess(path.c_str(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &uncertain);
  gchar* mime = g_content_type_get_mime_type(content_type);
  const std::string type = mime ? mime : "application/octet-stream";
  g_free(mime);
  g_free(content_type);
  finish(request, 200, type, std::move(bytes));
}

}  // namespace

void register_asset_scheme(Backend& backend, WebKitWebContext* web) {
  const std::string scheme(builtin::kAssetScheme);
  webkit_web_context_register_uri_scheme(web, scheme.c_str(), on_asset_request, &backend, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace shell::gtk
