/*
 * Keeps named JSON objects in memory and moves them between there and files under one data folder.
 * The key operations go through store(), which reads the file on first use and afterwards hands
 * out the cached object, so changes reach the disk only through save(). The public operations on
 * cached stores take mutex_, which is not recursive; store() and read_file() take no lock and rely
 * on the caller holding it. Failures travel back as text, while a damaged file is moved aside so
 * that its store can start empty.
 */
#include "shell/services/store_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "command/arg_reader.hpp"
#include "shell/bounded_json.hpp"
#include "shell/services/atomic_write.hpp"
#include "shell/services/confined_folder.hpp"
#include "shell/services/corrupt_file.hpp"
#include "shell/services/regular_file.hpp"

namespace shell {

namespace {

// Far above any library or settings the page keeps; a bound on what is read whole.
constexpr std::size_t kStoreFileMax = 64 * 1024 * 1024;

std::string invalid_path(std::string_view name, const char* why) {
  return "invalid store path `" + std::string(name) + "`: " + why;
}

// A store file's content, or why it cannot be one.
struct ParsedStore {
  nlohmann::ordered_json value;
  std::string fault;
};

// No bytes stands for a file past the size bound. An empty `fault` is the mark of success, since
// `{}` is a valid value too; `[1]` parses but is refused because it is not an object.
ParsedStore parse_store(const std::optional<std::string>& bytes) {
  if (!bytes) return {{}, "is larger than 64 MiB"};
  auto value = parse_bounded_json<nlohmann::ordered_json>(*bytes);
  if (!value && value.error() == JsonRefusal::too_deep) return {{}, "is " + too_deep_text()};
  if (!value) return {{}, "is not valid JSON"};
  if (!value->is_object()) return {{}, "does not hold a JSON object"};
  return {std::move(*value), {}};
}

// Why the folder of store `name` could not be opened.
std::string folder_error(const std::filesystem::path& root, std::string_view name, std::error_code error) {
  // Linux answers ELOOP for a link opened with O_NOFOLLOW, but ENOTDIR when O_DIRECTORY is given
  // as well, so both codes are reported as a link.
  if (error == std::errc::too_many_symbolic_link_levels || error == std::errc::not_a_directory) {
    return invalid_path(name, "passes through a link; store files stay inside the data folder");
  }
  return "cannot open the folder of store file " + (root / name).string() + ": " + error.message();
}

}  // namespace

// Judges the text of the name alone and looks at nothing on disk. `a/b.json` passes; an empty
// name, `/a.json` and `a/` (no file name at the end) are refused.
std::expected<std::filesystem::path, std::string> StoreFiles::file_of(std::string_view name) const {
  const std::filesystem::path relative(name);
  if (name.empty() || relative.is_absolute() || !relative.has_filename()) {
    return std::unexpected(invalid_path(name, "must be a file name in the data folder"));
  }
  if (command::has_control_character(name)) return std::unexpected(invalid_path(name, "holds a control character"));
  // Whole components are compared, so `a..b` passes while `a/../b` is refused even though it would
  // end up inside the folder.
  for (const auto& part : relative) {
    if (part == "..") return std::unexpected(invalid_path(name, "must stay inside the data folder"));
  }
  return folder_ / relative;
}

std::expected<nlohmann::ordered_json, std::string> StoreFiles::read_file(std::string_view name) const {
  auto path = file_of(name);
  if (!path) return std::unexpected(path.error());
  auto folder = open_confined_folder(folder_, std::filesystem::path(name).parent_path(), false);
  // A missing folder means the same as a missing file: a store nobody has saved yet.
  if (!folder && folder.error() == std::errc::no_such_file_or_directory) return nlohmann::ordered_json::object();
  if (!folder) return std::unexpected(folder_error(folder_, name, folder.error()));
  // insert().second is true only on the first visit to a folder. The caller's lock ensures that no
  // save() of this object is halfway through during the sweep.
  if (swept_folders_.insert(path->parent_path()).second) remove_stale_temp_files(folder->get());
  const std::string file = path->filename().string();
  // O_NOFOLLOW makes a link fail with ELOOP. O_NONBLOCK keeps the open from waiting on a FIFO
  // without a writer, which the file type check below then turns away.
  const UniqueFd fd(::openat(folder->get(), file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd && errno == ENOENT) return nlohmann::ordered_json::object();
  if (!fd && errno == ELOOP)
    return std::unexpected(invalid_path(name, "is a link; store files stay inside the data folder"));
  if (!fd) return std::unexpected("cannot read store file " + path->string() + ": " + std::strerror(errno));
  struct stat info {};
  // The open descriptor is examined, not the path, so the file checked is the file read even if
  // the name is replaced in between.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::unexpected("store file " + path->string() + " is not a regular file");
  }
  auto bytes = read_open_file(fd.get(), kStoreFileMax);
  // Only a refused read goes on, without bytes, to be treated as too large. Any other read error
  // stops here, so a file that merely could not be read is not moved aside as damaged.
  if (!bytes && !bytes.error().refused) {
    return std::unexpected("cannot read store file " + path->string() + ": " + bytes.error().text);
  }
  // Past the bound it is treated as damaged, like a file that does not parse.
  auto parsed = parse_store(bytes ? std::optional<std::string>(std::move(*bytes)) : std::nullopt);
  if (parsed.fault.empty()) return std::move(parsed.value);
  // A damaged file would refuse every later save: its bytes move aside, and
  // the store starts empty (the page's defaults).
  auto aside = keep_corrupt_file_aside(folder->get(), file);
  // Starting empty here would let the next save() write over the only copy of the damaged bytes,
  // so the call fails instead.
  if (!aside) return std::unexpected("store file " + path->string() + " " + parsed.fault);
  std::fprintf(stderr, "store file %s %s; kept as %s, starting empty\n", path->string().c_str(), parsed.fault.c_str(),
               (path->parent_path() / *aside).c_str());
  return nlohmann::ordered_json::object();
}

// The pointer leads into stores_, so use it only while mutex_ is held. A failed read caches
// nothing, and the next call tries the file again.
std::expected<nlohmann::ordered_json*, std::string> StoreFiles::store(std::string_view name) {
  if (auto it = stores_.find(name); it != stores_.end()) return &it->second;
  auto value = read_file(name);
  if (!value) return std::unexpected(value.error());
  return &stores_.emplace(std::string(name), std::move(*value)).first->second;
}

std::expected<void, std::string> StoreFiles::load(std::string_view name) {
  std::lock_guard lock(mutex_);
  auto s = store(name);
  if (!s) return std::unexpected(s.error());
  return {};
}

std::expected<void, std::string> StoreFiles::reload(std::string_view name) {
  std::lock_guard lock(mutex_);
  // The file is read before the cache is touched: a failure leaves the cached object as it was,
  // and success drops its unsaved changes.
  auto value = read_file(name);
  if (!value) return std::unexpected(value.error());
  stores_.insert_or_assign(std::string(name), std::move(*value));
  return {};
}

std::expected<void, std::string> StoreFiles::save(std::string_view name) {
  std::lock_guard lock(mutex_);
  auto s = store(name);
  if (!s) return std::unexpected(s.error());
  // Used below without a check because store() succeeded: the name passed file_of() before it was
  // cached, and the outcome depends on the name alone.
  auto path = file_of(name);
  auto folder = open_confined_folder(folder_, std::filesystem::path(name).parent_path(), true);
  if (!folder) return std::unexpected(folder_error(folder_, name, folder.error()));
  // With the replace handler, invalid UTF-8 in a string is written as U+FFFD; the default handler
  // would throw and the save would be lost.
  const std::string text = (*s)->dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  auto written = write_file_atomically_at(folder->get(), path->filename().string(), text, *path);
  if (!written) return std::unexpected(written.error().text());
  return {};
}

std::expected<nlohmann::ordered_json, std::string> StoreFiles::get(std::string_view name, const std::string& key) {
  std::lock_guard lock(mutex_);
  auto s = store(name);
  if (!s) return std::unexpected(s.error());
  // find() adds nothing for a missing key. The answer is null then, just as for a stored null;
  // has() tells the two apart.
  const auto it = (*s)->find(key);
  return it == (*s)->end() ? nlohmann::ordered_json(nullptr) : *it;
}

std::expected<void, std::string> StoreFiles::set(std::string_view name, const std::string& key,
                                                 nlohmann::ordered_json value) {
  std::lock_guard lock(mutex_);
  auto s = store(name);
  if (!s) return std::unexpected(s.error());
  (**s)[key] = std::move(value);
  return {};
}

std::expected<bool, std::string> StoreFiles::has(std::string_view name, const std::string& key) {
  std::lock_guard lock(mutex_);
  auto s = store(name);
  if (!s) return std::unexpected(s.error());
  return (*s)->contains(key);
}

std::expected<bool, std::string> StoreFiles::erase(std::string_view name, const std::string& key) {
  std::lock_guard lock(mutex_);
  auto s = store(name);
  if (!s) return std::unexpected(s.error());
  return (*s)->erase(key) > 0;
}

std::expected<void, std::string> StoreFiles::clear(std::string_view name) {
  std::lock_guard lock(mutex_);
  auto s = store(name);
  if (!s) return std::unexpected(s.error());
  **s = nlohmann::ordered_json::object();
  return {};
}

std::expected<nlohmann::ordered_json, std::string> StoreFiles::contents(std::string_view name) {
  std::lock_guard lock(mutex_);
  auto s = store(name);
  if (!s) return std::unexpected(s.error());
  // Returns a copy, so the caller can walk it after the lock is released.
  return **s;
}

// Looks at memory only and, unlike the other operations, never loads the file.
bool StoreFiles::is_loaded(std::string_view name) {
  std::lock_guard lock(mutex_);
  return stores_.contains(name);
}

}  // namespace shell
