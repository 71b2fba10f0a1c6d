#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "youtube/root_certificates.hpp"

namespace youtube {

// Bounds that keep an answer which stalls or never ends from holding a worker
// or memory for ever. Zero durations mean no bound.
struct HttpLimits {
  std::chrono::milliseconds connect_timeout{30'000};
  // The transfer is ended once it moved fewer than stall_min_bytes_per_sec
  // bytes per second for stall_time.
  std::chrono::seconds stall_time{60};
  long stall_min_bytes_per_sec = 1;
  std::chrono::milliseconds total_timeout{10 * 60'000};
  size_t max_body_bytes = 64 * 1024 * 1024;
};

// How the client talks to servers; the defaults are the program's own.
struct HttpClientSettings {
  std::string_view root_certificates_pem = carried_root_certificates();
  HttpLimits limits;
};

struct HttpGetRequest {
  std::string url;  // an absolute http or https address
  std::string_view user_agent;
  long max_redirects = 10;
};

// The final response, after every redirect.
struct HttpResponse {
  std::string final_url;  // as UTF-8 text
  long status = 0;
};

struct HttpGetResult {
  HttpResponse response;
  // The body read as UTF-8 text (invalid sequences become U+FFFD); absent
  // when the caller chose not to read it.
  std::optional<std::string> text;
};

// Asked once, when the final response's headers are in, whether its body is
// read. Runs on the thread that called http_get, inside the transfer.
using WantsBody = std::function<bool(const HttpResponse& response)>;

// One GET request on a client of its own (nothing survives the call): follows
// at most max_redirects redirects, sets no header but User-Agent beside the
// client's default "Accept: */*", and verifies HTTPS servers against
// settings.root_certificates_pem only. Any failure answers the client's error
// text. Blocks the calling thread until the transfer ends.
std::expected<HttpGetResult, std::string> http_get(const HttpGetRequest& request, const HttpClientSettings& settings,
                                                   const WantsBody& wants_body);

}  // namespace youtube
