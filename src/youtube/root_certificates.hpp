#pragma once

#include <string_view>

namespace youtube {

// PEM bundle of the public root certificate authorities that every HTTPS
// request of the program is verified against; embedded at build time.
extern const std::string_view kRootCertificatesPem;

}  // namespace youtube
