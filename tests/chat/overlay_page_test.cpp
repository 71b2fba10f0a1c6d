#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "chat/overlay_page.hpp"
#include "chat/temp_folder.hpp"
#include "support/hang_guard.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUrl = "https://www.youtube.com/live_chat?is_popout=1&v=";

class OverlayPage : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "overlay-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path write_template(std::string_view bytes) {
    const fs::path path = dir / "template.html";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path out() const { return dir / "ptd_chat_overlay_current.html"; }

  fs::path dir;
};

TEST_F(OverlayPage, FillsEveryPlaceholder) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"<iframe src=\"{{CHAT_URL}}\"></iframe>", "abc123", "<iframe src=\"" + std::string(kUrl) + "abc123\"></iframe>"},
      {"{{CHAT_URL}}|{{CHAT_URL}}", "v1", std::string(kUrl) + "v1|" + kUrl + "v1"},
      {"{{chat_url}} {{CHAT_URL }} {CHAT_URL}", "v1", "{{chat_url}} {{CHAT_URL }} {CHAT_URL}"},
      {"{{{{CHAT_URL}}}}", "v", "{{" + std::string(kUrl) + "v}}"},
      {"", "v1", ""},
      {"no placeholder, 日本語", "v1", "no placeholder, 日本語"},
      {"{{CHAT_URL}}", "", kUrl},                                            // the Twitch platform passes no video
      {"{{CHAT_URL}}", "{{CHAT_URL}}", std::string(kUrl) + "{{CHAT_URL}}"},  // inserted text is not rescanned
  };
  for (const auto& [page, video, expected] : cases) {
    const auto path = chat::generate_overlay_html(write_template(page), video, dir);
    ASSERT_TRUE(path) << path.error();
    EXPECT_EQ(*path, out().string());
    EXPECT_EQ(read(out()), expected) << page;
  }
}

TEST_F(OverlayPage, EachCallReplacesTheSameFile) {
  const auto first = chat::generate_overlay_html(write_template("first {{CHAT_URL}}"), "a", dir);
  const auto second = chat::generate_overlay_html(write_template("second"), "b", dir);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, *second);
  EXPECT_TRUE(first->ends_with("ptd_chat_overlay_current.html"));
  EXPECT_EQ(read(out()), "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);  // template and page only
}

TEST_F(OverlayPage, ReadFailures) {
  EXPECT_EQ(chat::generate_overlay_html(dir / "missing.html", "v", dir).error(),
            "Failed to read template file: No such file or directory");
  EXPECT_EQ(chat::generate_overlay_html(dir, "v", dir).error(), "Failed to read template file: Is a directory");
  // "配信" in Shift JIS.
  EXPECT_EQ(chat::generate_overlay_html(write_template("\x94\x7a\x90\x4d {{CHAT_URL}}"), "v", dir).error(),
            "Failed to read template file: Invalid or incomplete multibyte or wide character");
  EXPECT_FALSE(fs::exists(out()));
}

TEST_F(OverlayPage, OnlyARegularTemplateOfAtMostFourMiBIsRead) {
  const test::TempFifo fifo;
  const fs::path over = write_template(std::string(4 * 1024 * 1024 + 1, 'x'));
  const std::vector<std::pair<fs::path, std::string>> cases = {
      {fifo.path(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {"/dev/urandom", "not a regular file"},
      {over, "larger than 4194304 bytes"},
  };
  for (const auto& [path, reason] : cases) {
    const auto result = test::returns_within(
        std::chrono::seconds(10), [path, folder = dir] { return chat::generate_overlay_html(path, "v", folder); });
    ASSERT_TRUE(result) << path << " hangs";
    ASSERT_FALSE(*result) << path;
    EXPECT_EQ(result->error(), "Failed to read template file: " + reason) << path;
  }
  EXPECT_FALSE(fs::exists(out()));
  const auto at_bound = chat::generate_overlay_html(write_template(std::string(4 * 1024 * 1024, 'x')), "v", dir);
  ASSERT_TRUE(at_bound) << at_bound.error();
  EXPECT_EQ(fs::file_size(out()), 4u * 1024 * 1024);
}

TEST_F(OverlayPage, WriteFailures) {
  const fs::path page = write_template("{{CHAT_URL}}");
  EXPECT_EQ(chat::generate_overlay_html(page, "v", dir / "no-such-folder").error(),
            "Failed to write overlay HTML: No such file or directory");
  fs::create_directory(out());
  EXPECT_EQ(chat::generate_overlay_html(page, "v", dir).error(), "Failed to write overlay HTML: Is a directory");
}

TEST_F(OverlayPage, ALinkAtTheOutputNameIsReplacedNotFollowed) {
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "keep";
  fs::create_symlink(victim, out());
  ASSERT_TRUE(chat::generate_overlay_html(write_template("page"), "v", dir));
  EXPECT_EQ(read(victim), "keep");
  EXPECT_FALSE(fs::is_symlink(out()));
  EXPECT_EQ(read(out()), "page");
}

TEST_F(OverlayPage, PathThatIsNotUnicodeIsReportedAfterWriting) {
  const fs::path odd = dir / "\xff-folder";
  fs::create_directory(odd);
  EXPECT_EQ(chat::generate_overlay_html(write_template("x"), "v", odd).error(), "Failed to convert path to string");
  EXPECT_EQ(read(odd / "ptd_chat_overlay_current.html"), "x");
}

TEST(TempFolder, FollowsTmpdir) {
  const char* saved = std::getenv("TMPDIR");
  const std::string previous = saved ? saved : "";
  ::setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(chat::system_temp_folder(), fs::path("/var/tmp"));
  ::setenv("TMPDIR", "/no/such/folder", 1);
  EXPECT_EQ(chat::system_temp_folder(), fs::path("/tmp"));
  if (saved) {
    ::setenv("TMPDIR", previous.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

}  // namespace
