/*
 * Checks the application context assembled from built-in values: identity, main window, security
 * settings, icon and page scripts. Most tests get a context from built() and compare its fields.
 * The icon tests look at the raw pixels and at the validation rules. The last test runs a separate
 * program whose built-in value is broken and checks its exit status and error output.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "shell/config/build_application_context.hpp"

namespace {

// The builder fills the optional it is given; the context is then moved out, so each caller owns
// its own.
shell::ApplicationContext built() {
  std::optional<shell::ApplicationContext> slot;
  shell::build_application_context(shell::embedded_page_assets(), slot);
  EXPECT_TRUE(slot.has_value());
  return std::move(*slot);
}

TEST(ApplicationContext, IdentityAndPackage) {
  const auto context = built();
  EXPECT_EQ(context.config.product_name, "Pelmo Tandrel");
  EXPECT_EQ(context.config.version, "1.0.0");
  EXPECT_EQ(context.config.identifier, "com.pelmo.tandrel");
  EXPECT_FALSE(context.config.main_executable_name);
  EXPECT_TRUE(context.config.service_settings.empty());
  EXPECT_EQ(context.package.product_name, "Pelmo Tandrel");
  EXPECT_EQ(context.package.version, (shell::SemVer{1, 0, 0, "", ""}));
  EXPECT_EQ(context.package.version.to_string(), "1.0.0");
  EXPECT_EQ(context.package.authors, "you");
  EXPECT_EQ(context.package.package_name, "tandrel");
  // An assertion, not an expectation, because the next line dereferences the optional.
  ASSERT_TRUE(context.config.build.dev_server_url);
  EXPECT_EQ(context.config.build.dev_server_url->to_string(), "http://127.0.0.1:1420/");
  EXPECT_EQ(context.config.build.page_folder, "../dist");
  EXPECT_EQ(context.config.bundle.icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                                      "icons/icon.ico"}));
}

TEST(ApplicationContext, MainWindowDiffersFromTheDefaultInEightFields) {
  const auto context = built();
  ASSERT_EQ(context.config.app.windows.size(), 1u);
  const shell::WindowDefinition& main = context.config.app.windows[0];
  // Starts from the struct's defaults and changes only the fields named below, so a changed
  // default also changes what is expected of the other compared fields.
  shell::WindowDefinition expected;  // the shell defaults...
  expected.title = "Pelmo Tandrel";  // ...and the eight fields of the main window
  expected.inner_width = 1080;
  expected.inner_height = 1920;
  expected.resizable = false;
  expected.visible = false;
  expected.decorations = false;
  expected.file_drop_enabled = false;
  expected.background_color = shell::Rgba{0x1d, 0x21, 0x28, 0xff};  // the page's background, from the first frame
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.page, "index.html");
  EXPECT_EQ(main.title, expected.title);
  // The size is checked by its ratio: 1080 / 1920 = 0.5625. That is 9/16, which binary floating
  // point holds exactly, so comparing with == works.
  EXPECT_EQ(main.inner_width / main.inner_height, 0.5625);
  EXPECT_EQ(main.resizable, expected.resizable);
  EXPECT_EQ(main.visible, expected.visible);
  EXPECT_EQ(main.decorations, expected.decorations);
  EXPECT_EQ(main.file_drop_enabled, expected.file_drop_enabled);
  EXPECT_EQ(main.background_color, expected.background_color);
  EXPECT_TRUE(main.create_at_start && main.maximizable && main.minimizable && main.closable && main.focus);
  EXPECT_TRUE(main.shadow && main.focusable);
  EXPECT_FALSE(main.zoom_hotkeys_enabled || main.fullscreen || main.maximized || main.center);
  EXPECT_FALSE(main.x || main.y || main.min_inner_size || main.max_inner_size || main.user_agent);
}

TEST(ApplicationContext, SecurityIconAndScripts) {
  const auto context = built();
  const auto& security = context.config.app.security;
  EXPECT_FALSE(security.csp || security.dev_csp || security.headers || security.isolation_folder);
  EXPECT_FALSE(security.freeze_prototype);
  EXPECT_TRUE(security.asset_access_enabled);
  EXPECT_EQ(security.asset_access.allow, std::vector<std::string>{"**"});
  EXPECT_TRUE(context.config.app.global_page_object);
  EXPECT_FALSE(context.config.app.tray_icon);
  EXPECT_FALSE(context.app_icon);
  ASSERT_TRUE(context.default_window_icon);
  EXPECT_EQ(context.default_window_icon->width, 32u);
  EXPECT_EQ(context.default_window_icon->height, 32u);
  // 32 x 32 pixels of four bytes each make 4096 bytes.
  EXPECT_EQ(context.default_window_icon->pixels.size(), 4096u);
  EXPECT_FALSE(context.grants.look_up_app_commands);
  EXPECT_TRUE(context.grants.grants.denied.empty());
  EXPECT_EQ(context.grants.manifests.size(), 15u);
  ASSERT_FALSE(context.page_api_scripts.empty());
  EXPECT_NE(context.page_api_scripts[0].find("__TANDREL__"), std::string_view::npos);
}

TEST(WindowIcon, CornersAreTransparentAndTheOutlineIsSymmetric) {
  const auto icon = shell::builtin_window_icon();
  // Alpha is the last of a pixel's four bytes, with rows stored one after another. For (16, 16)
  // the index is (16 * 32 + 16) * 4 + 3 = 2115.
  auto alpha = [&](int x, int y) { return icon.pixels[(y * 32 + x) * 4 + 3]; };
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {1, 0}, {0, 1}, {30, 31}}) {
    // A limit of 32 instead of 0 leaves room for a faint smoothed edge.
    EXPECT_LT(alpha(x, y), 32) << x << "," << y;
  }
  EXPECT_EQ(alpha(16, 16), 255);
  // Compares the top edge with the left edge, then with the bottom edge read backwards. For i = 3,
  // the pixel (3, 0) must match (0, 3) and (28, 31).
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(alpha(i, 0), alpha(0, i));
    EXPECT_EQ(alpha(i, 0), alpha(31 - i, 31));
  }
}

TEST(WindowIcon, InvariantsAreChecked) {
  static const std::uint8_t pixels[8] = {};
  // The accepted icon is 2 x 1 pixels, which takes exactly 8 bytes. The others have no width, a
  // byte count that is not a multiple of four, and 8 bytes where 2 x 2 pixels need 16.
  EXPECT_TRUE(shell::validate_window_icon({std::span(pixels, 8), 2, 1}));
  EXPECT_FALSE(shell::validate_window_icon({std::span(pixels, 8), 0, 2}));
  EXPECT_FALSE(shell::validate_window_icon({std::span(pixels, 7), 7, 1}));
  EXPECT_FALSE(shell::validate_window_icon({std::span(pixels, 8), 2, 2}));
}

// The program built with a built-in value that does not parse.
TEST(StartupFailure, BrokenBuiltInValueEndsWith101AfterOneLine) {
  // The order of the redirections matters: standard error is first pointed at the pipe, then
  // standard output alone is discarded. The other way round, both would be discarded.
  const std::string command = std::string(BROKEN_CONTEXT_PROGRAM) + " 2>&1 >/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  std::array<char, 256> buffer;
  while (fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
  const int status = pclose(pipe);
  // The exit status is meaningful only if the process ended by itself, so this is asserted first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101);
  // Guards the next line, where size() - 1 would wrap around for an empty string.
  ASSERT_FALSE(output.empty());
  // The first newline being the last character means there is no second line and the only one is
  // complete.
  EXPECT_EQ(output.find('\n'), output.size() - 1) << output;  // exactly one line
  EXPECT_NE(output.find("application context panicked"), std::string::npos) << output;
  EXPECT_NE(output.find("invalid"), std::string::npos) << output;
}

}  // namespace
