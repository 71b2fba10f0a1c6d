#include "shell/services/fs_service.hpp"

#include <boost/asio/post.hpp>

#include "shell/services/regular_file.hpp"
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

std::expected<std::string, std::string> read_whole(const fs::path& path) {
  auto bytes = read_regular_file(path, kMaxReadBytes);
  if (bytes) return std::move(*bytes);
  // The system's own failures keep their short text; the refusals say why.
  if (!bytes.error().refused) return std::unexpected("cannot read " + path.string());
  return std::unexpected("cannot read " + path.string() + ": " + bytes.error().text);
}

nlohmann::json dir_entry(const fs::directory_entry& entry) {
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

CommandResult handle_fs_call(const FsAccess& access, const ServiceCall& call) {
  const ArgReader args = call.reader();
  TANDREL_ARG(text_path, args.text("path"));
  const fs::path path(text_path);
  if (!access.allows(call, path)) return std::unexpected("forbidden path: " + text_path);

  std::error_code ec;
  const std::string& op = call.op;
  if (op == "exists") return fs::exists(path, ec);
  if (op == "mkdir") {
    TANDREL_ARG(recursive, args.optional_boolean("recursive"));
    const bool made = recursive.value_or(false) ? fs::create_directories(path, ec) : fs::create_directory(path, ec);
    if (ec) return std::unexpected("cannot create folder " + text_path + ": " + ec.message());
    (void)made;
    return nullptr;
  }
  if (op == "read_dir") {
    nlohmann::json entries = nlohmann::json::array();
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
      entries.push_back(dir_entry(*it));
    if (ec) return std::unexpected("cannot read folder " + text_path + ": " + ec.message());
    return entries;
  }
  if (op == "read_file" || op == "read_text_file" || op == "read_text_file_lines") {
    auto bytes = read_whole(path);
    if (!bytes) return std::unexpected(bytes.error());
    // Kept as one byte each, not as a JSON number each (16 bytes); the reply
    // writes it out as the array of numbers the page receives.
    if (op == "read_file")
      return nlohmann::json::binary(nlohmann::json::binary_t::container_type(bytes->begin(), bytes->end()));
    const std::string decoded = text::utf8_lossy(*bytes);
    if (op == "read_text_file") return decoded;
    nlohmann::json lines = nlohmann::json::array();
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
  return std::unexpected(not_supported(call));
}

void serve_fs_call(const FsAccess& access, ServiceCall call) {
  auto lane = call.app.blocking().jobs();
  boost::asio::post(lane,
                    [&access, call = std::move(call)]() mutable { call.reply.answer(handle_fs_call(access, call)); });
}

}  // namespace shell
