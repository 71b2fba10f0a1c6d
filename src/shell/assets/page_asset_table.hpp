#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

// One page file: its path below the page folder ("/assets/x.js") and its
// bytes as one brotli stream.
struct PageAsset {
  std::string_view key;
  std::span<const std::uint8_t> data;
};

enum class CspHashKind : std::uint8_t { script = 0, style = 1 };

struct CspSourceHash {
  CspHashKind kind;
  std::string_view source;  // a CSP source expression, e.g. 'sha256-...'
};

struct PageCspHashes {
  std::string_view key;
  std::span<const CspSourceHash> hashes;
};

// The page files compiled into the executable. Entries are sorted by key.
// The table is constant, so any number of threads may read it at once.
struct PageAssetTable {
  std::span<const PageAsset> entries;
  std::span<const CspSourceHash> global_csp_hashes;
  std::span<const PageCspHashes> per_page_csp_hashes;

  // The decompressed file, decoded afresh on every call; nothing when the key
  // is unknown (letter case counts) or its stream does not decode.
  std::optional<std::vector<std::uint8_t>> read_page_asset(std::string_view key) const;
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> list_page_assets() const;
  std::vector<CspSourceHash> page_csp_hashes(std::string_view key) const;
};

// The table the build made from the page folder.
PageAssetTable embedded_page_assets();

// Decodes one whole brotli stream; nothing when it is damaged or truncated.
std::optional<std::vector<std::uint8_t>> decode_brotli(std::span<const std::uint8_t> stream);

}  // namespace shell
