/*
 * Checks that a device folder counts as having a GPU only when it holds a render node such as
 * renderD128. Plain files take the place of the devices, so no hardware is needed.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "shell/gtk/render_node.hpp"

namespace fs = std::filesystem;

namespace {

struct Case {
  std::vector<std::string> devices;  // files made in the folder
  bool gpu;
};

TEST(RenderNode, FindsAGpuOnlyByItsRenderNode) {
  const std::vector<Case> cases = {
      {{}, false},
      {{"card0"}, false},  // a display controller without a render driver
      {{"card0", "renderD128"}, true},
      {{"by-path", "card1", "renderD129"}, true},
      {{"render"}, false},
  };
  const fs::path root = fs::temp_directory_path() / ("render-node-test-" + std::to_string(::getpid()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // A folder per case keeps the devices of one from showing up in the next.
    const fs::path dri = root / std::to_string(i);
    fs::create_directories(dri);
    for (const std::string& device : cases[i].devices) std::ofstream(dri / device).put('\n');
    EXPECT_EQ(shell::gtk::has_render_node(dri), cases[i].gpu) << "case " << i;
  }
  // A missing folder is an answer of false and not an exception.
  EXPECT_FALSE(shell::gtk::has_render_node(root / "missing"));
  fs::remove_all(root);
}

}  // namespace
