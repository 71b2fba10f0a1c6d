/*
 * Turns an overlay template into a page on disk: the video id is checked, the template read under
 * a size cap, the chat address built, the filled size measured, and the page filled and written
 * atomically. Each failing step returns its own error text at once, so the write is reached only
 * when the checks before it pass. The id is checked first because the address built from it goes
 * into the page as it stands.
 */
#include "chat/overlay_page.hpp"

#include <fcntl.h>

#include <cerrno>
#include <system_error>

#include "chat/endpoints.hpp"
#include "chat/utf8.hpp"
#include "shell/services/atomic_write.hpp"
#include "shell/services/regular_file.hpp"
#include "shell/services/unique_fd.hpp"

namespace chat {
namespace {

// No hand-made overlay page comes near this; a device or a runaway file
// would otherwise be read into memory.
constexpr std::size_t kMaxTemplateBytes = 4 * 1024 * 1024;
// The page names the streamer's current video before it is public.
constexpr mode_t kOwnerOnly = 0600;

// Compares ASCII ranges directly, so the result does not depend on the locale as isalnum would.
bool is_video_id_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The length of the filled page, counted before anything is built.
std::size_t filled_size(std::string_view template_text, std::size_t chat_url_size) {
  std::size_t size = template_text.size();
  for (auto at = template_text.find(CHAT_URL_PLACEHOLDER); at != std::string_view::npos;
       at = template_text.find(CHAT_URL_PLACEHOLDER, at + CHAT_URL_PLACEHOLDER.size())) {
    // Subtracting first cannot wrap, since each placeholder found is still counted in size. A
    // 100-byte template with two 12-byte placeholders and a 50-byte address gives 138, then 176.
    size = size - CHAT_URL_PLACEHOLDER.size() + chat_url_size;
  }
  return size;
}

}  // namespace

bool is_overlay_video_id(std::string_view video_id) {
  if (video_id.empty()) return true;
  if (video_id.size() != VIDEO_ID_LENGTH) return false;
  for (char c : video_id) {
    if (!is_video_id_character(c)) return false;
  }
  return true;
}

std::string fill_overlay_template(std::string_view template_text, std::string_view chat_url) {
  std::string out;
  out.reserve(template_text.size());
  for (;;) {
    const auto at = template_text.find(CHAT_URL_PLACEHOLDER);
    // Without a further placeholder, at is npos and substr yields the whole remainder, so the tail
    // is appended before the return.
    out.append(template_text.substr(0, at));
    if (at == std::string_view::npos) return out;
    out.append(chat_url);
    template_text.remove_prefix(at + CHAT_URL_PLACEHOLDER.size());
  }
}

std::expected<std::string, std::string> generate_overlay_html(const std::filesystem::path& template_path,
                                                              std::string_view video_id,
                                                              const std::filesystem::path& folder) {
  if (!is_overlay_video_id(video_id)) return std::unexpected(std::string(INVALID_VIDEO_ID_ERROR));
  auto template_text = shell::read_regular_file(template_path, kMaxTemplateBytes);
  if (!template_text) return std::unexpected("Failed to read template file: " + template_text.error().text);
  if (!is_valid_utf8(*template_text)) {
    return std::unexpected("Failed to read template file: " +
                           std::make_error_code(std::errc::illegal_byte_sequence).message());
  }
  const std::string chat_url = live_chat_popout_url(video_id);
  // A placeholder can grow into a longer address, so the template's own cap does not bound the
  // page.
  if (filled_size(*template_text, chat_url.size()) > MAX_OVERLAY_PAGE_BYTES) {
    return std::unexpected("Failed to write overlay HTML: " +
                           std::make_error_code(std::errc::file_too_large).message());
  }
  const std::string page = fill_overlay_template(*template_text, chat_url);
  const std::filesystem::path output = folder / OVERLAY_FILE_NAME;
  // Renamed over the target inside the folder: a link planted at the fixed
  // name in a shared temporary folder is replaced, never followed.
  const shell::UniqueFd folder_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A missing folder is not created; opening it fails here and is reported as a write error.
  if (!folder_fd) return std::unexpected("Failed to write overlay HTML: " + std::generic_category().message(errno));
  auto written =
      shell::write_file_atomically_at(folder_fd.get(), std::string(OVERLAY_FILE_NAME), page, output, kOwnerOnly);
  if (!written) return std::unexpected("Failed to write overlay HTML: " + written.error().cause.message());
  std::string text = output.string();
  // Tested after the write: with a folder path that is not UTF-8 the page exists, but the caller
  // gets an error instead of its path.
  if (!is_valid_utf8(text)) return std::unexpected("Failed to convert path to string");
  return text;
}

}  // namespace chat
