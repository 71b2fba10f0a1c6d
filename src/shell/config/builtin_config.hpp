#pragma once

#include <string_view>

namespace shell::builtin {

inline constexpr std::string_view kProductName = "Pelmo Tandrel";
inline constexpr std::string_view kIdentifier = "com.pelmo.tandrel";
inline constexpr std::string_view kAuthors = "you";
inline constexpr std::string_view kDescription =
    "A desktop companion for a live streamer: scenes, music, mixer, profiles and chat beside OBS Studio";
inline constexpr std::string_view kPackageName = "tandrel";

inline constexpr std::string_view kVersion = "1.0.0";
inline constexpr std::string_view kDevServerUrl = "http://127.0.0.1:1420/";

// The private scheme on which the shell serves the embedded page.
inline constexpr std::string_view kPageScheme = "tandrel";
inline constexpr std::string_view kPageOrigin = "tandrel://localhost";
// The private scheme on which the application's own page reaches local files.
inline constexpr std::string_view kAssetScheme = "tandrel-asset";
inline constexpr std::string_view kAssetOrigin = "tandrel-asset://localhost";

}  // namespace shell::builtin
