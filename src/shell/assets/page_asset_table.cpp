/*
 * Finds page files in the embedded table and unpacks them, and collects the CSP hashes that apply
 * to a page. Only read_page_asset decompresses; list_page_assets hands out the stored brotli
 * bytes. The listed keys and data, like the hash sources, are views, so they are valid only as
 * long as the data behind the table.
 */
#include "shell/assets/page_asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace shell {

// Feeds the stream in windows of up to 4096 bytes and drains the output through a buffer of the
// same size, so a 5000-byte stream goes in as 4096 and then 904 bytes.
std::optional<std::vector<std::uint8_t>> decode_brotli(std::span<const std::uint8_t> stream) {
  constexpr size_t kWindow = 4096;
  // The deleter frees the decoder on every return path.
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;

  std::vector<std::uint8_t> out;
  out.reserve(stream.size());
  std::uint8_t buffer[kWindow];
  const std::uint8_t* next_in = stream.data();
  size_t available_in = 0;
  size_t consumed = 0;
  while (true) {
    // Refills only once the decoder has used up the last window; until then next_in and
    // available_in hold its position.
    if (available_in == 0 && consumed < stream.size()) {
      available_in = std::min(kWindow, stream.size() - consumed);
      next_in = stream.data() + consumed;
      consumed += available_in;
    }
    std::uint8_t* next_out = buffer;
    size_t available_out = kWindow;
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        state.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Output is saved before the result is looked at, since the last bytes can arrive together
    // with success.
    out.insert(out.end(), buffer, next_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Trailing bytes after the stream's end mean the entry is damaged.
        if (available_in != 0 || consumed != stream.size()) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        // An empty stream ends here too.
        if (consumed == stream.size()) return std::nullopt;  // truncated
        break;
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

std::optional<std::vector<std::uint8_t>> PageAssetTable::read_page_asset(std::string_view key) const {
  // The search relies on the entries being sorted by key. It yields the first key not below the
  // wanted one, hence the equality test after it.
  const auto it = std::lower_bound(entries.begin(), entries.end(), key,
                                   [](const PageAsset& a, std::string_view k) { return a.key < k; });
  if (it == entries.end() || it->key != key) return std::nullopt;
  return decode_brotli(it->data);
}

std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> PageAssetTable::list_page_assets()
    const {
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> list;
  list.reserve(entries.size());
  for (const auto& entry : entries) list.emplace_back(entry.key, entry.data);
  return list;
}

// Global hashes come first, then those of each entry with this key; an unknown page gets the
// global ones alone.
std::vector<CspSourceHash> PageAssetTable::page_csp_hashes(std::string_view key) const {
  std::vector<CspSourceHash> hashes(global_csp_hashes.begin(), global_csp_hashes.end());
  for (const auto& page : per_page_csp_hashes) {
    if (page.key == key) hashes.insert(hashes.end(), page.hashes.begin(), page.hashes.end());
  }
  return hashes;
}

}  // namespace shell
