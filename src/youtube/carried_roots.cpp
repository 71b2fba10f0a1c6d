#include "youtube/root_certificates.hpp"

#ifdef TANDREL_AUTOMATION
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/services/regular_file.hpp"
#endif

namespace youtube {

#ifdef TANDREL_AUTOMATION

namespace {

// The end-to-end harness's authority is one certificate; this leaves room
// for a few and keeps a wrong path from reading a large file.
constexpr std::size_t kMaxTestRootBytes = 64 * 1024;

// The carried roots plus the PEM file named by TANDREL_TEST_ROOT_CA, the
// certificate authority of the end-to-end tests' stand-in servers.
std::string carried_and_test_roots() {
  std::string roots(kRootCertificatesPem);
  const char* path = std::getenv("TANDREL_TEST_ROOT_CA");
  if (path == nullptr || *path == '\0') return roots;
  auto pem = shell::read_regular_file(path, kMaxTestRootBytes);
  if (!pem) {
    std::fprintf(stderr, "tandrel: TANDREL_TEST_ROOT_CA %s: %s\n", path, pem.error().text.c_str());
    return roots;
  }
  roots += '\n';
  roots += *pem;
  return roots;
}

}  // namespace

std::string_view carried_root_certificates() {
  // Read once, at the first request (on a network worker, never the UI thread).
  static const std::string roots = carried_and_test_roots();
  return roots;
}

#else

std::string_view carried_root_certificates() { return kRootCertificatesPem; }

#endif

}  // namespace youtube
