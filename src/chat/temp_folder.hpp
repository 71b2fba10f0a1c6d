#pragma once

#include <filesystem>

namespace chat {

// The current user's temporary folder as the platform reports it (Linux:
// $TMPDIR, else /tmp).
std::filesystem::path system_temp_folder();

}  // namespace chat
