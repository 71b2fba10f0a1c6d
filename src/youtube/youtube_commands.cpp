#include "youtube/youtube_commands.hpp"

namespace youtube {

std::span<const core::CommandSpec> youtube_commands() { return {}; }

}  // namespace youtube
