// Built twice: against the release roots of tandrel_youtube, and against the
// automation program's (YOUTUBE_AUTOMATION_ROOTS), which alone may read
// TANDREL_TEST_ROOT_CA.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "loopback_http_server.hpp"
#include "test_certificates.hpp"
#include "youtube/http_get.hpp"
#include "youtube_test_support.hpp"

namespace {

#ifdef YOUTUBE_AUTOMATION_ROOTS
#define ROOTS_SUITE AutomationRoots
constexpr bool kTrustsTheVariable = true;
#else
#define ROOTS_SUITE ReleaseRoots
constexpr bool kTrustsTheVariable = false;
#endif

TEST(ROOTS_SUITE, OnlyTheAutomationBuildTrustsTheAuthorityThatTestRootCaNames) {
  const ytest::TestCertificates certificates = ytest::make_test_certificates();
  const std::filesystem::path pem =
      std::filesystem::temp_directory_path() / ("tandrel-test-root-" + std::to_string(::getpid()) + ".pem");
  std::ofstream(pem) << certificates.authority_pem;
  // Set before the first request: the roots are read once.
  ASSERT_EQ(::setenv("TANDREL_TEST_ROOT_CA", pem.c_str(), 1), 0);
  ytest::LoopbackHttpServer server([](const ytest::SeenRequest&) { return ytest::page("stand-in"); },
                                   &certificates.server);

  const youtube::HttpClientSettings settings = ytest::test_settings();
  const auto result = youtube::http_get({server.url("/"), "Agent/1.0", 10}, settings,
                                        [](const youtube::HttpResponse&) { return true; });
  ::unsetenv("TANDREL_TEST_ROOT_CA");
  std::filesystem::remove(pem);

  if (kTrustsTheVariable) {
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->text, "stand-in");
  } else {
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("certificate"), std::string::npos) << result.error();
  }
  // The public roots stay whole either way.
  EXPECT_TRUE(settings.root_certificates_pem.starts_with(youtube::kRootCertificatesPem));
}

}  // namespace
