/*
 * Builds small page tables for tests from plain text. The constructor sorts the files by key and
 * compresses each one, table() lays views over the results, and stream() lets a test alter one in
 * between. standard_page() gives the five files that the table and request tests share.
 */
#pragma once

#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/assets/page_asset_table.hpp"

namespace test {

inline std::vector<std::uint8_t> brotli(const std::string& raw) {
  // On input size is the room in out, on return the length written; hence the resize below.
  size_t size = BrotliEncoderMaxCompressedSize(raw.size()) + 16;
  std::vector<std::uint8_t> out(size);
  BrotliEncoderCompress(9, 22, BROTLI_MODE_GENERIC, raw.size(), reinterpret_cast<const uint8_t*>(raw.data()),
                        &size, out.data());
  out.resize(size);
  return out;
}

// A small page table made in the test, shaped like the build's.
class PageTableFixture {
 public:
  explicit PageTableFixture(std::vector<std::pair<std::string, std::string>> files) {
    // Keys and streams are filled in this order, so index i means the same file in both, and
    // stream(3) of the standard page is /index.html.
    std::sort(files.begin(), files.end());
    for (auto& [key, raw] : files) {
      keys_.push_back(key);
      streams_.push_back(brotli(raw));
    }
  }

  // Views of the streams as they are now (a test may damage one first).
  shell::PageAssetTable table() const {
    // Each call refills the one member vector, which is mutable so that a const fixture can do it.
    // Call table() again after changing a stream's length, since that may move its bytes.
    entries_.clear();
    for (size_t i = 0; i < keys_.size(); ++i) entries_.push_back({keys_[i], streams_[i]});
    return shell::PageAssetTable{entries_, {}, {}};
  }
  std::vector<std::uint8_t>& stream(size_t i) { return streams_[i]; }

 private:
  std::vector<std::string> keys_;
  std::vector<std::vector<std::uint8_t>> streams_;
  mutable std::vector<shell::PageAsset> entries_;
};

inline const std::string kDocument =
    "<!doctype html>\r\n<html lang=\"en\">\r\n  <head>\r\n    <meta charset=\"UTF-8\" />\r\n"
    "    <script type=\"module\" crossorigin src=\"/assets/index-T1.js\"></script>\r\n  </head>\r\n"
    "  <body><div id=\"root\"></div></body>\r\n</html>\r\n";
inline const std::string kScript = "console.log('page');\n";
inline const std::string kStyle = "body{margin:0}\n";
inline const std::string kIcon = "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>\n";

inline PageTableFixture standard_page() {
  return PageTableFixture({{"/index.html", kDocument},
                           {"/assets/index-T1.js", kScript},
                           {"/assets/index-T2.css", kStyle},
                           {"/vite.svg", kIcon},
                           {"/about/index.html", "<html><body>about</body></html>"}});
}

}  // namespace test
