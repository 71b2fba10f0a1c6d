#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace chat {

inline constexpr std::string_view CHAT_URL_PLACEHOLDER = "{{CHAT_URL}}";
inline constexpr std::string_view OVERLAY_FILE_NAME = "ptd_chat_overlay_current.html";

// Every {{CHAT_URL}} of the template replaced by `chat_url`, left to right;
// the inserted text is not scanned again.
std::string fill_overlay_template(std::string_view template_text, std::string_view chat_url);

// Reads the UTF-8 template (a regular file of at most 4 MiB), fills in the
// video's live-chat address and writes the page as OVERLAY_FILE_NAME in
// `folder`, replacing the previous one.
// Answers the written path, or "Failed to read template file: ...",
// "Failed to write overlay HTML: ..." or "Failed to convert path to string".
std::expected<std::string, std::string> generate_overlay_html(const std::filesystem::path& template_path,
                                                              std::string_view video_id,
                                                              const std::filesystem::path& folder);

}  // namespace chat
