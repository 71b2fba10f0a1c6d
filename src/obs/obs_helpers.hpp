#pragma once

#include <span>
#include <string_view>

#include "command/command_entry.hpp"
#include "platform/keyboard_simulator.hpp"
#include "platform/process_list.hpp"

namespace obs {

// True as soon as one of the image names, tried in order, is in the list.
bool any_process_running(const platform::ProcessList& processes, std::span<const std::string_view> image_names);

// Presses the hotkey text's modifiers from first to last, clicks its last
// part unless that is a modifier, and releases the modifiers from last to
// first. A key the simulator refuses is skipped.
void press_hotkey(std::string_view hotkey, platform::KeyboardSimulator& keyboard);

// No arguments; answers whether OBS Studio runs on this machine.
command::CommandResult is_obs_process_running(const command::CommandArgs& args);
// {hotkey}: sends the key combination that the user gave OBS's shortcut;
// null, or the simulator's error text when it cannot be made.
command::CommandResult trigger_obs_startup_hotkey(const command::CommandArgs& args);

std::span<const command::CommandEntry> obs_commands();

}  // namespace obs
