#pragma once

#include <string_view>

namespace youtube {

// PEM bundle of the public root certificate authorities that every HTTPS
// request of the program is verified against; embedded at build time.
extern const std::string_view kRootCertificatesPem;

// The roots an HTTPS request is verified against by default: the embedded
// bundle; in the automation build, also the end-to-end tests' authority.
std::string_view carried_root_certificates();

}  // namespace youtube
