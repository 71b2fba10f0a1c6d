#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace chat {

inline constexpr std::string_view CHAT_URL_PLACEHOLDER = "{{CHAT_URL}}";
inline constexpr std::string_view OVERLAY_FILE_NAME = "ptd_chat_overlay_current.html";
// A video id is 11 characters of A-Z, a-z, 0-9, "-" and "_"; the empty id
// (a Twitch stream) fills in the address without one.
inline constexpr std::size_t VIDEO_ID_LENGTH = 11;
// No overlay page made by hand comes near this; the output of a template
// made of placeholders stays below it too.
inline constexpr std::size_t MAX_OVERLAY_PAGE_BYTES = 8 * 1024 * 1024;
inline constexpr std::string_view INVALID_VIDEO_ID_ERROR =
    "Invalid video id: expected 11 characters of A-Z, a-z, 0-9, - and _, or none";

// Whether `video_id` is empty or a well-formed video id.
bool is_overlay_video_id(std::string_view video_id);

// Every {{CHAT_URL}} of the template replaced by `chat_url`, left to right;
// the inserted text is not scanned again.
std::string fill_overlay_template(std::string_view template_text, std::string_view chat_url);

// Reads the UTF-8 template (a regular file of at most 4 MiB), fills in the
// video's live-chat address and writes the page as OVERLAY_FILE_NAME in
// `folder`, readable by its owner only, replacing the previous one. A failed
// write leaves no temporary file.
// Answers the written path, or INVALID_VIDEO_ID_ERROR, "Failed to read
// template file: ...", "Failed to write overlay HTML: ..." or "Failed to
// convert path to string".
std::expected<std::string, std::string> generate_overlay_html(const std::filesystem::path& template_path,
                                                              std::string_view video_id,
                                                              const std::filesystem::path& folder);

}  // namespace chat
