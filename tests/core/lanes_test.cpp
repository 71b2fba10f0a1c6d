// Where each command and service operation runs, against what it declares
// it reaches: the UI thread never waits on a file, a server or another
// program, and GTK is called from the UI thread alone.
#include <gtest/gtest.h>

#include <string>

#include "core/command_table.hpp"
#include "shell/services/service_table.hpp"

namespace {

using command::CommandKind;
using command::Touches;

struct Placement {
  std::string name;
  bool on_ui_thread;
  bool on_network_lane;
  Touches touches;
};

std::vector<Placement> every_entry() {
  std::vector<Placement> entries;
  for (const auto& entry : core::command_table()) {
    entries.push_back(
        {std::string(entry.name), entry.kind == CommandKind::sync, entry.kind == CommandKind::network, entry.touches});
  }
  for (const auto& entry : shell::service_table()) {
    entries.push_back({"shell:" + std::string(entry.service) + "|" + std::string(entry.op),
                       entry.lane == shell::ServiceLane::ui, false, entry.touches});
  }
  return entries;
}

TEST(Lanes, NoEntryOnTheUiThreadTouchesTheDiskTheNetworkOrAnotherProgram) {
  for (const auto& entry : every_entry()) {
    EXPECT_FALSE(entry.on_ui_thread && command::reaches(entry.touches, command::kWaitsOutside)) << entry.name;
  }
}

TEST(Lanes, WindowsDialogsAndTheClipboardAreReachedFromTheUiThreadOnly) {
  for (const auto& entry : every_entry()) {
    EXPECT_TRUE(!command::reaches(entry.touches, Touches::desktop) || entry.on_ui_thread) << entry.name;
  }
}

// A slow server holds only the network lane, never the job lane that the
// file, store and key-ring operations share.
TEST(Lanes, WaitsOnRemoteServersHoldTheNetworkLaneAlone) {
  for (const auto& entry : every_entry()) {
    EXPECT_EQ(command::reaches(entry.touches, Touches::network), entry.on_network_lane) << entry.name;
  }
}

// The entries the page waits on for its files, named so that a table
// change that drops a declaration shows here.
TEST(Lanes, FileWorkIsDeclaredWhereItHappens) {
  const std::vector<std::string> file_work = {"read_audio_metadata",   "generate_overlay_html",
                                              "shell:store|load",      "shell:store|save",
                                              "shell:store|reload",    "shell:store|get",
                                              "shell:fs|read_dir",     "shell:fs|read_text_file",
                                              "shell:opener|open_url", "shell:opener|reveal_item_in_dir"};
  const auto entries = every_entry();
  for (const auto& name : file_work) {
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const Placement& p) { return p.name == name; });
    ASSERT_NE(it, entries.end()) << name;
    EXPECT_TRUE(command::reaches(it->touches, Touches::disk)) << name;
    EXPECT_FALSE(it->on_ui_thread) << name;
  }
}

}  // namespace
