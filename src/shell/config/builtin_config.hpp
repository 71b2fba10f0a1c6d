#pragma once

#include <string_view>

namespace shell::builtin {

inline constexpr std::string_view kProductName = "Pelmo Tandrel";
inline constexpr std::string_view kIdentifier = "com.pelmo.tandrel";
inline constexpr std::string_view kAuthors = "you";
inline constexpr std::string_view kDescription =
    "A desktop companion for a live streamer: scenes, music, mixer, profiles and chat beside OBS Studio";
inline constexpr std::string_view kPackageName = "tandrel";

#ifdef TANDREL_BROKEN_BUILTIN_PATTERN
// Test builds only: a built-in value that cannot parse.
inline constexpr std::string_view kVersion = "1.0";
inline constexpr std::string_view kDevServerUrl = "http://127.0.0.1:port/";
#else
inline constexpr std::string_view kVersion = "1.0.0";
inline constexpr std::string_view kDevServerUrl = "http://127.0.0.1:1420/";
#endif

// The private scheme on which the shell serves the embedded page.
inline constexpr std::string_view kPageScheme = "tandrel";
inline constexpr std::string_view kPageOrigin = "tandrel://localhost";

}  // namespace shell::builtin
