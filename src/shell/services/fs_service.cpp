#include "shell/services/fs_service.hpp"

#include "shell/services/regular_file.hpp"
#include "shell/services/service_modules.hpp"
#include "text/utf8_lossy.hpp"

namespace fs = std::filesystem;

namespace shell {
namespace {

// Absolute, lexically normal, and with symbolic links resolved as far as the
// path exists, so ".." and links cannot step out of a pick.
fs::path canonical_form(const fs::path& path) {
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(path, ec);
  return ec ? path.lexically_normal() : resolved;
}

// Far above any text or settings file the page reads; a device, a FIFO or a
// runaway file is refused instead of being read into memory.
constexpr std::size_t kMaxReadBytes = 64 * 1024 * 1024;
// The bytes of a file reach the page as a JSON array of numbers, about four
// characters a byte that the web view parses into an array of its own; past
// a few MiB that costs seconds and hundreds of MB, so larger files are refused.
constexpr std::size_t kMaxBinaryReadBytes = 4 * 1024 * 1024;

std::expected<std::string, std::string> read_whole(const fs::path& path, std::size_t max_bytes = kMaxReadBytes) {
  auto bytes = read_regular_file(path, max_bytes);
  if (bytes) return std::move(*bytes);
  // The system's own failures keep their short text; the refusals say why.
  if (!bytes.error().refused) return std::unexpected("cannot read " + path.string());
  return std::unexpected("cannot read " + path.string() + ": " + bytes.error().text);
}

nlohmann::ordered_json dir_entry(const fs::directory_entry& entry) {
  std::error_code ec;
  return {{"name", entry.path().filename().string()},
          {"isDirectory", entry.is_directory(ec)},
          {"isFile", entry.is_regular_file(ec)},
          {"isSymlink", entry.is_symlink(ec)}};
}

}  // namespace

void FsAccess::remember_pick(const fs::path& path) {
  std::lock_guard lock(mutex_);
  picks_.insert(canonical_form(path));
}

bool FsAccess::picked(const fs::path& path) const {
  const fs::path wanted = canonical_form(path);
  std::lock_guard lock(mutex_);
  for (const fs::path& pick : picks_) {
    auto [p, w] = std::mismatch(pick.begin(), pick.end(), wanted.begin(), wanted.end());
    if (p == pick.end()) return true;  // the pick itself or inside it
  }
  return false;
}

bool FsAccess::allows(const ServiceCall& call, const fs::path& path) const {
  if (!path.is_absolute()) return false;
  const fs::path normal = path.lexically_normal();
  return scope_allows(scopes_.gather(call.grants, "fs"), "path", normal.string()) || picked(normal);
}

namespace {

// The call's `path`, when the grants' scopes or a pick allow it.
std::expected<fs::path, std::string> allowed_path(const ServiceArgs& args) {
  TANDREL_ARG(text_path, args.name("path"));
  fs::path path(text_path);
  if (!args.host().fs_access->allows(args.call(), path)) return std::unexpected("forbidden path: " + text_path);
  return path;
}

CommandResult exists(ServiceArgs& args) {
  TANDREL_ARG(path, allowed_path(args));
  std::error_code ec;
  return fs::exists(path, ec);
}

CommandResult mkdir(ServiceArgs& args) {
  TANDREL_ARG(path, allowed_path(args));
  TANDREL_ARG(recursive, args.optional_boolean("recursive"));
  std::error_code ec;
  if (recursive.value_or(false))
    fs::create_directories(path, ec);
  else
    fs::create_directory(path, ec);
  if (ec) return std::unexpected("cannot create folder " + path.string() + ": " + ec.message());
  return nullptr;
}

CommandResult read_dir(ServiceArgs& args) {
  TANDREL_ARG(path, allowed_path(args));
  std::error_code ec;
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(dir_entry(*it));
  if (ec) return std::unexpected("cannot read folder " + path.string() + ": " + ec.message());
  return entries;
}

CommandResult read_file(ServiceArgs& args) {
  TANDREL_ARG(path, allowed_path(args));
  TANDREL_ARG(bytes, read_whole(path, kMaxBinaryReadBytes));
  // Kept as one byte each, not as a JSON number each (16 bytes); the reply
  // writes it out as the array of numbers the page receives.
  return nlohmann::ordered_json::binary(nlohmann::ordered_json::binary_t::container_type(bytes.begin(), bytes.end()));
}

CommandResult read_text_file(ServiceArgs& args) {
  TANDREL_ARG(path, allowed_path(args));
  TANDREL_ARG(bytes, read_whole(path));
  return text::utf8_lossy(bytes);
}

CommandResult read_text_file_lines(ServiceArgs& args) {
  TANDREL_ARG(path, allowed_path(args));
  TANDREL_ARG(bytes, read_whole(path));
  const std::string decoded = text::utf8_lossy(bytes);
  nlohmann::ordered_json lines = nlohmann::ordered_json::array();
  std::string_view rest = decoded;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(std::string(line));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return lines;
}

// Checks its path like the others, and is not supported.
CommandResult read_text_file_lines_next(ServiceArgs& args) {
  TANDREL_ARG(path, allowed_path(args));
  return std::unexpected(args.not_supported());
}

// Blocking file I/O: off the UI thread and the run time's socket threads.
constexpr ServiceEntry kEntries[] = {
    {"fs", "exists", ServiceLane::jobs, Touches::disk, exists},
    {"fs", "mkdir", ServiceLane::jobs, Touches::disk, mkdir},
    {"fs", "read_dir", ServiceLane::jobs, Touches::disk, read_dir},
    {"fs", "read_file", ServiceLane::jobs, Touches::disk, read_file},
    {"fs", "read_text_file", ServiceLane::jobs, Touches::disk, read_text_file},
    {"fs", "read_text_file_lines", ServiceLane::jobs, Touches::disk, read_text_file_lines},
    {"fs", "read_text_file_lines_next", ServiceLane::jobs, Touches::disk, read_text_file_lines_next},
};

}  // namespace

std::span<const ServiceEntry> fs_service_entries() { return kEntries; }

}  // namespace shell
