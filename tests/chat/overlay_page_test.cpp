/*
 * Checks how an overlay page is made from a template: what is replaced, which templates and video
 * ids are refused, how large the page may get and how the file is put in place. The fixture gives
 * each test a fresh temporary folder, which mostly holds both the template and the page, so a
 * listing of it also shows files left behind. Several expected errors end in the C library's own
 * text for an errno value.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "chat/overlay_page.hpp"
#include "chat/temp_folder.hpp"
#include "support/hang_guard.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUrl = "https://www.youtube.com/live_chat?is_popout=1&v=";
constexpr const char* kId = "dQw4w9WgXcQ";
constexpr const char* kOtherId = "9bZkp7q19f0";

class OverlayPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() writes the real name over the X characters in place, so it needs a string it can
    // change, and `pattern` holds the folder's name afterwards.
    std::string pattern = (fs::temp_directory_path() / "overlay-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Each call overwrites the same template.html, so a template has to be used before the next one
  // is written. The stream is a temporary, closed at the end of its statement, so the bytes are in
  // the file before the path is returned.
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

  static std::set<std::string> files_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path dir;
};

TEST_F(OverlayPage, FillsEveryPlaceholder) {
  // The placeholder matches only in its exact case and without spaces. In `{{{{CHAT_URL}}}}` the
  // inner twelve characters are replaced, and two braces stay on each side.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"<iframe src=\"{{CHAT_URL}}\"></iframe>", kId, "<iframe src=\"" + std::string(kUrl) + kId + "\"></iframe>"},
      {"{{CHAT_URL}}|{{CHAT_URL}}", kOtherId, std::string(kUrl) + kOtherId + "|" + kUrl + kOtherId},
      {"{{chat_url}} {{CHAT_URL }} {CHAT_URL}", kId, "{{chat_url}} {{CHAT_URL }} {CHAT_URL}"},
      {"{{{{CHAT_URL}}}}", "a-b_c-D_e-F", "{{" + std::string(kUrl) + "a-b_c-D_e-F}}"},
      {"", kId, ""},
      {"no placeholder, 日本語", kId, "no placeholder, 日本語"},
      {"{{CHAT_URL}}", "", kUrl},  // the Twitch platform passes no video
  };
  for (const auto& [page, video, expected] : cases) {
    const auto path = chat::generate_overlay_html(write_template(page), video, dir);
    ASSERT_TRUE(path) << path.error();
    EXPECT_EQ(*path, out().string());
    EXPECT_EQ(read(out()), expected) << page;
  }
}

TEST(OverlayTemplate, TheInsertedAddressIsNotScannedAgain) {
  // The address is the placeholder itself, so a fill that searched its own insertions would find
  // it again and again. Going on behind each inserted address gives back the same text.
  EXPECT_EQ(chat::fill_overlay_template("{{CHAT_URL}}-{{CHAT_URL}}", "{{CHAT_URL}}"), "{{CHAT_URL}}-{{CHAT_URL}}");
}

TEST_F(OverlayPage, EachCallReplacesTheSameFile) {
  const auto first = chat::generate_overlay_html(write_template("first {{CHAT_URL}}"), kId, dir);
  const auto second = chat::generate_overlay_html(write_template("second"), kOtherId, dir);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, *second);
  EXPECT_TRUE(first->ends_with("ptd_chat_overlay_current.html"));
  EXPECT_EQ(read(out()), "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);  // template and page only
}

// The last template here starts with the byte 0x94, which cannot begin a UTF-8 character, so the
// whole file is refused rather than written out with broken text.
TEST_F(OverlayPage, ReadFailures) {
  EXPECT_EQ(chat::generate_overlay_html(dir / "missing.html", kId, dir).error(),
            "Failed to read template file: No such file or directory");
  EXPECT_EQ(chat::generate_overlay_html(dir, kId, dir).error(), "Failed to read template file: Is a directory");
  // "配信" in Shift JIS.
  EXPECT_EQ(chat::generate_overlay_html(write_template("\x94\x7a\x90\x4d {{CHAT_URL}}"), kId, dir).error(),
            "Failed to read template file: Invalid or incomplete multibyte or wide character");
  EXPECT_FALSE(fs::exists(out()));
}

TEST_F(OverlayPage, OnlyARegularTemplateOfAtMostFourMiBIsRead) {
  const test::TempFifo fifo;
  const fs::path over = write_template(std::string(4 * 1024 * 1024 + 1, 'x'));
  // Opening a FIFO that has no writer can block, and the two devices never come to an end, so the
  // kind of file has to be checked before its content is read.
  const std::vector<std::pair<fs::path, std::string>> cases = {
      {fifo.path(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {"/dev/urandom", "not a regular file"},
      {over, "larger than 4194304 bytes"},
  };
  for (const auto& [path, reason] : cases) {
    // The lambda takes copies, so a call still running after the deadline does not refer to this
    // loop's variables.
    const auto result = test::returns_within(
        std::chrono::seconds(10), [path, folder = dir] { return chat::generate_overlay_html(path, kId, folder); });
    ASSERT_TRUE(result) << path << " hangs";
    ASSERT_FALSE(*result) << path;
    EXPECT_EQ(result->error(), "Failed to read template file: " + reason) << path;
  }
  EXPECT_FALSE(fs::exists(out()));
  // The bound is inclusive: 4194304 bytes pass, while 4194305 failed above. This overwrites the
  // file behind `over`, so it has to come after the loop.
  const auto at_bound = chat::generate_overlay_html(write_template(std::string(4 * 1024 * 1024, 'x')), kId, dir);
  ASSERT_TRUE(at_bound) << at_bound.error();
  EXPECT_EQ(fs::file_size(out()), 4u * 1024 * 1024);
}

TEST_F(OverlayPage, WriteFailures) {
  const fs::path page = write_template("{{CHAT_URL}}");
  EXPECT_EQ(chat::generate_overlay_html(page, kId, dir / "no-such-folder").error(),
            "Failed to write overlay HTML: No such file or directory");
  // A folder with content at the output name cannot give way to a file, so the page cannot be put
  // in place, and the listing then shows whether a temporary file stayed.
  fs::create_directory(out());
  std::ofstream(out() / "inside") << "keeps the folder from being replaced";
  EXPECT_EQ(chat::generate_overlay_html(page, kId, dir).error(), "Failed to write overlay HTML: Is a directory");
  EXPECT_EQ(files_in(dir), (std::set<std::string>{"template.html", "ptd_chat_overlay_current.html"}))
      << "a temporary file was left behind";
}

// Only an id the live-chat address can carry is filled in; the output stays
// bounded whatever the template holds, and nothing is left behind when the
// page is refused.
TEST_F(OverlayPage, VideoIdsAndTheOutputAreBounded) {
  // 349525 placeholders make 4194300 bytes, so the template itself is within its bound. Each one
  // grows from 12 bytes to 59 with an id, or 48 without, which gives 20621975 or 16777200 bytes of
  // output.
  const std::string of_placeholders = [] {
    std::string text;
    while (text.size() + 12 <= 4 * 1024 * 1024) text += "{{CHAT_URL}}";
    return text;
  }();
  const std::string invalid = "Invalid video id: expected 11 characters of A-Z, a-z, 0-9, - and _, or none";
  const std::string too_large = "Failed to write overlay HTML: File too large";
  struct Case {
    std::string page;
    std::string id;
    std::string error;  // empty: written
  };
  // A bad id is reported even when the page would be too large as well. The id with a NUL states
  // its length of 11, since a plain C string would end after 10 characters. The last template is
  // exactly 4194304 bytes and its page 4194351, so a page may be larger than the largest template.
  const std::vector<Case> cases = {
      {"{{CHAT_URL}}", std::string(1000, 'a'), invalid},
      {"{{CHAT_URL}}", std::string(4000, 'a'), invalid},
      {"{{CHAT_URL}}", "dQw4w9WgXc", invalid},    // 10 characters
      {"{{CHAT_URL}}", "dQw4w9WgXcQQ", invalid},  // 12
      {"{{CHAT_URL}}", "dQw4w9WgXc&", invalid},
      {"{{CHAT_URL}}", "dQw4w9WgXc#", invalid},
      {"{{CHAT_URL}}", "dQw4w9WgXc/", invalid},
      {"{{CHAT_URL}}", "dQw4w9 gXcQ", invalid},
      {"{{CHAT_URL}}", "dQw4w9WgXc\xc3\xa9", invalid},
      {"{{CHAT_URL}}", std::string("dQw4w9WgXc\0", 11), invalid},
      {of_placeholders, std::string(1000, 'a'), invalid},
      {of_placeholders, kId, too_large},
      {of_placeholders, "", too_large},
      {"{{CHAT_URL}}", "", ""},
      {"{{CHAT_URL}}", "a-b_c-D_e-F", ""},
      {std::string(4 * 1024 * 1024 - 12, 'x') + "{{CHAT_URL}}", kId, ""},
  };
  for (const auto& [page, id, error] : cases) {
    // A page written by an earlier case would otherwise show up in the listing of a refused one.
    fs::remove(out());
    const auto result = chat::generate_overlay_html(write_template(page), id, dir);
    if (error.empty()) {
      ASSERT_TRUE(result) << result.error();
      EXPECT_LE(fs::file_size(out()), chat::MAX_OVERLAY_PAGE_BYTES);
    } else {
      ASSERT_FALSE(result) << id.size() << " characters";
      EXPECT_EQ(result.error(), error) << id.size() << " characters";
      EXPECT_EQ(files_in(dir), std::set<std::string>{"template.html"}) << id.size() << " characters";
    }
  }
}

TEST_F(OverlayPage, ThePageIsReadableByItsOwnerOnly) {
  const fs::path page = write_template("{{CHAT_URL}}");
  // `none` stands for no older page, and the other value is mode 0644. The page must end up as
  // 0600 both when it is new and when it replaces a file with wider rights.
  const std::vector<fs::perms> before = {
      fs::perms::none, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read};
  for (const fs::perms old : before) {
    fs::remove(out());
    if (old != fs::perms::none) {
      std::ofstream(out()) << "an older page";
      fs::permissions(out(), old);
    }
    ASSERT_TRUE(chat::generate_overlay_html(page, kId, dir));
    struct stat info {};
    ASSERT_EQ(::stat(out().c_str(), &info), 0);
    // The mask drops the file type from st_mode and keeps the permission bits with setuid, setgid
    // and sticky.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
  }
}

TEST_F(OverlayPage, ALinkAtTheOutputNameIsReplacedNotFollowed) {
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "keep";
  // Opening the output name for writing would follow the link and overwrite victim.txt, so the
  // page has to take the place of the link itself.
  fs::create_symlink(victim, out());
  ASSERT_TRUE(chat::generate_overlay_html(write_template("page"), kId, dir));
  EXPECT_EQ(read(victim), "keep");
  EXPECT_FALSE(fs::is_symlink(out()));
  EXPECT_EQ(read(out()), "page");
}

TEST_F(OverlayPage, PathThatIsNotUnicodeIsReportedAfterWriting) {
  const fs::path odd = dir / "\xff-folder";
  fs::create_directory(odd);
  // The byte 0xff never occurs in UTF-8, so the path cannot be returned as text. Unlike the other
  // errors tested here, this one comes with the page already in place.
  EXPECT_EQ(chat::generate_overlay_html(write_template("x"), kId, odd).error(), "Failed to convert path to string");
  EXPECT_EQ(read(odd / "ptd_chat_overlay_current.html"), "x");
}

TEST(TempFolder, FollowsTmpdir) {
  const char* saved = std::getenv("TMPDIR");
  // The text is copied because setenv() may invalidate what getenv() returned; after that `saved`
  // is only tested for null.
  const std::string previous = saved ? saved : "";
  ::setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(chat::system_temp_folder(), fs::path("/var/tmp"));
  ::setenv("TMPDIR", "/no/such/folder", 1);
  EXPECT_EQ(chat::system_temp_folder(), fs::path("/tmp"));
  // A variable that was unset has to be unset again, not left empty, because the fixture's
  // temp_directory_path() reads TMPDIR too.
  if (saved) {
    ::setenv("TMPDIR", previous.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

}  // namespace
