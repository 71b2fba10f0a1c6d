#include "chat/overlay_page.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "chat/endpoints.hpp"
#include "chat/utf8.hpp"
#include "shell/services/regular_file.hpp"

namespace chat {
namespace {

// No hand-made overlay page comes near this; a device or a runaway file
// would otherwise be read into memory on the UI thread.
constexpr std::size_t kMaxTemplateBytes = 4 * 1024 * 1024;

std::error_code last_error() { return {errno, std::generic_category()}; }

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Written beside the target and renamed over it: a link planted at the
// target's name in a shared temporary folder is replaced, never followed.
std::error_code replace_file(const std::filesystem::path& path, std::string_view text) {
  std::string temp = path.string() + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return last_error();
  std::error_code ec;
  if (!write_all(fd, text)) ec = last_error();
  if (::close(fd) != 0 && !ec) ec = last_error();
  if (!ec && ::rename(temp.c_str(), path.c_str()) != 0) ec = last_error();
  if (ec) ::unlink(temp.c_str());
  return ec;
}

}  // namespace

std::string fill_overlay_template(std::string_view template_text, std::string_view chat_url) {
  std::string out;
  out.reserve(template_text.size());
  for (;;) {
    const auto at = template_text.find(CHAT_URL_PLACEHOLDER);
    out.append(template_text.substr(0, at));
    if (at == std::string_view::npos) return out;
    out.append(chat_url);
    template_text.remove_prefix(at + CHAT_URL_PLACEHOLDER.size());
  }
}

std::expected<std::string, std::string> generate_overlay_html(const std::filesystem::path& template_path,
                                                              std::string_view video_id,
                                                              const std::filesystem::path& folder) {
  auto template_text = shell::read_regular_file(template_path, kMaxTemplateBytes);
  if (!template_text) return std::unexpected("Failed to read template file: " + template_text.error().text);
  if (!is_valid_utf8(*template_text)) {
    return std::unexpected("Failed to read template file: " +
                           std::make_error_code(std::errc::illegal_byte_sequence).message());
  }
  const std::string page = fill_overlay_template(*template_text, live_chat_popout_url(video_id));
  const std::filesystem::path output = folder / OVERLAY_FILE_NAME;
  if (const std::error_code ec = replace_file(output, page)) {
    return std::unexpected("Failed to write overlay HTML: " + ec.message());
  }
  std::string text = output.string();
  if (!is_valid_utf8(text)) return std::unexpected("Failed to convert path to string");
  return text;
}

}  // namespace chat
