#include "youtube/http_get.hpp"

#include <curl/curl.h>

#include <memory>
#include <utility>

#include "text/utf8_lossy.hpp"

namespace youtube {
namespace {

struct EasyCleanup {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct UrlCleanup {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using UrlHandle = std::unique_ptr<CURLU, UrlCleanup>;

void init_curl_once() {
  // A failure here makes curl_easy_init fail, which is reported below.
  [[maybe_unused]] static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
}

// The state of one transfer; touched only by the thread inside
// curl_easy_perform, on which curl calls every callback.
struct Transfer {
  CURL* easy = nullptr;
  const WantsBody* wants_body = nullptr;
  size_t max_body_bytes = 0;

  std::optional<HttpResponse> response;  // set once the final response's headers are in
  bool body_skipped = false;
  std::string body;
  std::optional<std::string> own_error;  // a failure of ours, reported instead of curl's
};

// curl follows a 3xx answer that names a Location with a value.
bool curl_follows(const Transfer& t, long status) {
  if (status < 300 || status >= 400) return false;
  curl_header* location = nullptr;
  if (curl_easy_header(t.easy, "Location", 0, CURLH_HEADER, -1, &location) != CURLHE_OK) return false;
  return std::string_view(location->value).find_first_not_of(" \t") != std::string_view::npos;
}

// At the blank line that ends a header block: false ends the transfer.
bool on_end_of_headers(Transfer& t) {
  if (t.response) return true;  // the blank line after trailers
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || curl_follows(t, status)) return true;  // the answer is still to come
  char* url = nullptr;
  curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &url);
  t.response = HttpResponse{text::utf8_lossy(url ? url : ""), status};
  if ((*t.wants_body)(*t.response)) return true;
  t.body_skipped = true;
  return false;
}

// Runs on the thread inside curl_easy_perform; nothing may throw into curl.
size_t on_header(char* data, size_t size, size_t count, void* user) noexcept {
  auto& t = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line != "\r\n" && line != "\n") return line.size();
  try {
    return on_end_of_headers(t) ? line.size() : 0;
  } catch (const std::exception& e) {
    t.own_error = std::string("reading the response failed: ") + e.what();
    return 0;
  }
}

// Runs on the thread inside curl_easy_perform; nothing may throw into curl.
size_t on_body(char* data, size_t size, size_t count, void* user) noexcept {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (n > t.max_body_bytes - t.body.size()) {
    t.own_error = "the response body is larger than " + std::to_string(t.max_body_bytes) + " bytes";
    return 0;
  }
  try {
    t.body.append(data, n);
  } catch (const std::exception& e) {
    t.own_error = std::string("reading the response body failed: ") + e.what();
    return 0;
  }
  return n;
}

std::string curl_error_text(CURLcode code, const char* error_buffer) {
  std::string text = error_buffer;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text.empty() ? curl_easy_strerror(code) : text;
}

// Sets options in order and keeps the first failure.
class Options {
 public:
  explicit Options(CURL* easy) : easy_(easy) {}
  template <class T>
  Options& set(CURLoption option, T value) {
    if (result_ == CURLE_OK) result_ = curl_easy_setopt(easy_, option, value);
    return *this;
  }
  CURLcode result() const { return result_; }

 private:
  CURL* easy_;
  CURLcode result_ = CURLE_OK;
};

}  // namespace

std::expected<HttpGetResult, std::string> http_get(const HttpGetRequest& request, const HttpClientSettings& settings,
                                                   const WantsBody& wants_body) {
  init_curl_once();

  // Parsed without guessing a scheme: a text that is not an absolute address
  // is refused before anything is sent.
  UrlHandle url(curl_url());
  if (!url) return std::unexpected(curl_easy_strerror(CURLE_OUT_OF_MEMORY));
  if (const CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, request.url.c_str(), 0); rc != CURLUE_OK) {
    return std::unexpected(std::string(curl_easy_strerror(CURLE_URL_MALFORMAT)) + ": " + curl_url_strerror(rc));
  }

  EasyHandle easy(curl_easy_init());
  if (!easy) return std::unexpected(curl_easy_strerror(CURLE_FAILED_INIT));

  Transfer transfer;
  transfer.easy = easy.get();
  transfer.wants_body = &wants_body;
  transfer.max_body_bytes = settings.limits.max_body_bytes;

  char error_buffer[CURL_ERROR_SIZE] = {};
  const std::string user_agent(request.user_agent);
  curl_blob roots{const_cast<char*>(settings.root_certificates_pem.data()), settings.root_certificates_pem.size(),
                  CURL_BLOB_NOCOPY};
  const HttpLimits& limits = settings.limits;

  Options options(easy.get());
  options.set(CURLOPT_ERRORBUFFER, error_buffer)
      .set(CURLOPT_NOSIGNAL, 1L)
      .set(CURLOPT_CURLU, url.get())
      .set(CURLOPT_PROTOCOLS_STR, "http,https")
      .set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https")
      .set(CURLOPT_FOLLOWLOCATION, 1L)
      .set(CURLOPT_MAXREDIRS, request.max_redirects)
      .set(CURLOPT_USERAGENT, user_agent.c_str())
      // Only the carried roots: no CA file or folder of the system.
      .set(CURLOPT_CAINFO, static_cast<char*>(nullptr))
      .set(CURLOPT_CAPATH, static_cast<char*>(nullptr))
      .set(CURLOPT_CAINFO_BLOB, &roots)
      .set(CURLOPT_PROXY_CAINFO, static_cast<char*>(nullptr))
      .set(CURLOPT_PROXY_CAPATH, static_cast<char*>(nullptr))
      .set(CURLOPT_PROXY_CAINFO_BLOB, &roots)
      .set(CURLOPT_SSL_VERIFYPEER, 1L)
      .set(CURLOPT_SSL_VERIFYHOST, 2L)
      .set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout.count()))
      .set(CURLOPT_LOW_SPEED_LIMIT, limits.stall_time.count() > 0 ? limits.stall_min_bytes_per_sec : 0L)
      .set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stall_time.count()))
      .set(CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total_timeout.count()))
      .set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L)
      .set(CURLOPT_HEADERFUNCTION, &on_header)
      .set(CURLOPT_HEADERDATA, &transfer)
      .set(CURLOPT_WRITEFUNCTION, &on_body)
      .set(CURLOPT_WRITEDATA, &transfer);
  if (options.result() != CURLE_OK) return std::unexpected(curl_error_text(options.result(), error_buffer));

  const CURLcode result = curl_easy_perform(easy.get());
  if (transfer.body_skipped) return HttpGetResult{std::move(*transfer.response), std::nullopt};
  if (transfer.own_error) return std::unexpected(std::move(*transfer.own_error));
  if (result != CURLE_OK) return std::unexpected(curl_error_text(result, error_buffer));
  if (!transfer.response) return std::unexpected("the server sent no response headers");
  return HttpGetResult{std::move(*transfer.response), text::utf8_lossy(transfer.body)};
}

}  // namespace youtube
