/*
 * Answers page requests from the embedded files. The request address is cut down to a decoded
 * path, the path is tried as several table keys in turn, and the file found gets a content type
 * from its bytes or, failing that, from the requested name. The configured headers are set before
 * the lookup, so a failed request carries them too.
 */
#include "shell/assets/serve_page_request.hpp"

#include <array>
#include <optional>

#include "text/utf8_lossy.hpp"

namespace shell {
namespace {

// Answers -1 for a character that is no hex digit, which the caller uses to leave the "%" as it
// is.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%" with two hex digits becomes their byte; any other "%" stays.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a "%4" at the end stays. Decoded output is not read
    // again: "%2541" becomes "%41", not "A".
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]);
      const int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// The word must be given in lower case, since only the body's letters are folded. `at` must not
// exceed the body's size, or the unsigned subtraction wraps round.
bool starts_with_ignoring_case(std::span<const std::uint8_t> body, size_t at, std::string_view word) {
  if (body.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = static_cast<char>(body[at + i]);
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// Skips a UTF-8 byte order mark and leading white space, then looks for one of a few opening tags.
bool looks_like_html(std::span<const std::uint8_t> body) {
  size_t at = 0;
  if (body.size() >= 3 && body[0] == 0xEF && body[1] == 0xBB && body[2] == 0xBF) at = 3;
  while (at < body.size() && (body[at] == ' ' || body[at] == '\t' || body[at] == '\r' || body[at] == '\n')) {
    ++at;
  }
  static constexpr std::array<std::string_view, 5> kOpenings = {"<!doctype html", "<html", "<head", "<body", "<script"};
  for (std::string_view opening : kOpenings) {
    if (!starts_with_ignoring_case(body, at, opening)) continue;
    // The tag name has to end here, so "<header>" does not pass for "<head".
    const size_t end = at + opening.size();
    if (end == body.size()) return true;
    const char next = static_cast<char>(body[end]);
    if (next == '>' || next == ' ' || next == '\t' || next == '\r' || next == '\n') return true;
  }
  return false;
}

// The expected bytes are ints so that -1 can stand apart from the byte values 0 to 255.
bool has_prefix(std::span<const std::uint8_t> body, std::initializer_list<int> bytes) {
  if (body.size() < bytes.size()) return false;
  size_t i = 0;
  for (int b : bytes) {
    if (b >= 0 && body[i] != b) return false;
    ++i;
  }
  return true;
}

// File signatures the page could serve; -1 matches any byte.
std::optional<std::string_view> sniff(std::span<const std::uint8_t> body) {
  if (has_prefix(body, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return "image/png";
  if (has_prefix(body, {0xFF, 0xD8, 0xFF})) return "image/jpeg";
  if (has_prefix(body, {'G', 'I', 'F', '8'})) return "image/gif";
  // The four open places hold the RIFF size, which differs from file to file.
  if (has_prefix(body, {'R', 'I', 'F', 'F', -1, -1, -1, -1, 'W', 'E', 'B', 'P'})) return "image/webp";
  if (has_prefix(body, {0x00, 'a', 's', 'm'})) return "application/wasm";
  if (has_prefix(body, {'%', 'P', 'D', 'F', '-'})) return "application/pdf";
  if (has_prefix(body, {'w', 'O', 'F', '2'})) return "font/woff2";
  if (has_prefix(body, {'w', 'O', 'F', 'F'})) return "font/woff";
  if (looks_like_html(body)) return "text/html";
  return std::nullopt;
}

// Letter case counts, and a name without a known extension is taken for HTML. That suits a path
// such as "docs" that was answered by "/docs.html".
std::string_view type_by_extension(std::string_view path) {
  const size_t dot = path.rfind('.');
  const std::string_view ext = dot == std::string_view::npos ? path : path.substr(dot + 1);
  if (ext == "css" || ext == "less" || ext == "sass" || ext == "styl") return "text/css";
  if (ext == "csv") return "text/csv";
  if (ext == "html") return "text/html";
  if (ext == "ico") return "image/vnd.microsoft.icon";
  if (ext == "js" || ext == "mjs") return "text/javascript";
  if (ext == "json") return "application/json";
  if (ext == "jsonld") return "application/ld+json";
  if (ext == "mp4") return "video/mp4";
  if (ext == "bin") return "application/octet-stream";
  if (ext == "rtf") return "application/rtf";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "txt") return "text/plain";
  return "text/html";
}

}  // namespace

// For example, "assets//./x.js" becomes "/assets/x.js", and a path without usable segments becomes
// "/".
std::string page_asset_key(std::string_view path) {
  std::string key;
  size_t start = 0;
  // The start may equal the size after a closing separator; that last round sees an empty segment
  // and stops.
  while (start <= path.size()) {
    const size_t end = path.find_first_of("/\\", start);
    const std::string_view segment = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
    if (!segment.empty() && segment != ".") {
      key += '/';
      key += segment;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

std::string page_content_type(std::string_view path, std::span<const std::uint8_t> body) {
  if (path.ends_with(".svg")) return "image/svg+xml";
  // The bytes outrank the name: PNG data requested as "x.js" is served as image/png.
  if (const auto sniffed = sniff(body); sniffed && *sniffed != "text/plain") return std::string(*sniffed);
  return std::string(type_by_extension(path));
}

PageResponse serve_page_request(std::string_view request_url, std::string_view page_origin,
                                std::string_view window_origin, const PageAssetTable& table,
                                const SecuritySettings& security) {
  PageResponse response;
  if (security.headers) {
    for (const auto& [name, value] : *security.headers) response.headers.emplace_back(name, value);
  }
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(window_origin));

  // The query and fragment are cut before decoding, so an escaped "%3F" stays part of the file
  // name.
  std::string_view url = request_url.substr(0, request_url.find_first_of("?#"));
  // An address that does not begin with the page origin leaves an empty path, which leads to
  // index.html below.
  std::string_view raw_path = url.starts_with(page_origin) ? url.substr(page_origin.size()) : std::string_view{};
  if (raw_path.ends_with('/')) raw_path.remove_suffix(1);
  // Decoding comes first because escapes can produce bytes that are not valid UTF-8. It also comes
  // before the key is split, so "%2F" acts as a separator.
  std::string path = text::utf8_lossy(percent_decode(raw_path));
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }

  std::string found_key;
  std::optional<std::vector<std::uint8_t>> bytes;
  // The order decides which file wins. "docs" tries "/docs", "/docs.html", "/docs/index.html" and
  // lastly "/index.html", so an unknown path gets the main page. A file that does not decode
  // counts as absent and the next key is tried.
  for (const std::string& candidate : {page_asset_key(path), page_asset_key(path + ".html"),
                                       page_asset_key(path + "/index.html"), page_asset_key("index.html")}) {
    bytes = table.read_page_asset(candidate);
    if (bytes) {
      found_key = candidate;
      break;
    }
  }
  // Reached only if "/index.html" could not be read either.
  if (!bytes) {
    const std::string message = "asset not found: " + path;
    response.status = 500;
    response.content_type = "text/plain";
    response.body.assign(message.begin(), message.end());
    return response;
  }

  // Goes by the key that was found, not the requested path, which may lack the extension. HTML is
  // passed through the UTF-8 conversion; other files keep their exact bytes.
  if (found_key.ends_with(".html")) {
    const std::string decoded =
        text::utf8_lossy(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    response.body.assign(decoded.begin(), decoded.end());
  } else {
    response.body = std::move(*bytes);
  }
  // Must follow the filling of the body, whose bytes it examines; `bytes` may have been moved from
  // by now.
  response.content_type = page_content_type(path, response.body);
  return response;
}

}  // namespace shell
