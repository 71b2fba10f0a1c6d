#pragma once

#include <string>

#include "loopback_http_server.hpp"

namespace ytest {

// A fresh certificate authority made for one test run, and a server identity
// for 127.0.0.1 that it signed. Nothing here is trusted anywhere else.
struct TestCertificates {
  std::string authority_pem;
  ServerIdentity server;
};

TestCertificates make_test_certificates();

}  // namespace ytest
