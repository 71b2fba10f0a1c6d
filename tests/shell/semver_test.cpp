/*
 * Checks that version text is split into its parts and written back unchanged, and that malformed
 * text gives nothing.
 */
#include <gtest/gtest.h>

#include "shell/config/semver.hpp"

namespace {

TEST(SemVer, ParsesReleasePreReleaseAndBuild) {
  const auto plain = shell::parse_semver("1.0.0");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->major, 1u);
  EXPECT_EQ(plain->minor, 0u);
  EXPECT_EQ(plain->patch, 0u);
  EXPECT_TRUE(plain->pre_release.empty());
  EXPECT_TRUE(plain->build.empty());
  EXPECT_EQ(plain->to_string(), "1.0.0");

  // The hyphen in 7-x comes after the plus sign, so it belongs to the build and starts no
  // pre-release.
  const auto full = shell::parse_semver("2.13.4-rc.1+build.7-x");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->pre_release, "rc.1");
  EXPECT_EQ(full->build, "build.7-x");
  EXPECT_EQ(full->to_string(), "2.13.4-rc.1+build.7-x");
}

TEST(SemVer, RejectsMalformedVersions) {
  // The last one is well formed, but its major number exceeds 64 bits.
  for (const char* text : {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.0.x", "1.0.0-", "1.0.0+", "1.0.0-01",
                           "1.0.0-a..b", "1.0.0-a_b", " 1.0.0", "1.0.0 ", "-1.0.0", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(shell::parse_semver(text)) << text;
  }
  EXPECT_TRUE(shell::parse_semver("1.0.0+001"));  // build identifiers may lead with zero
}

}  // namespace
