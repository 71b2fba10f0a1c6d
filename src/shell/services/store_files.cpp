#include "shell/services/store_files.hpp"

#include <fstream>
#include <sstream>

#include "shell/bounded_json.hpp"
#include "shell/services/atomic_write.hpp"

namespace shell {

std::expected<std::filesystem::path, std::string> StoreFiles::file_of(std::string_view name) const {
  const std::filesystem::path relative(name);
  if (name.empty() || relative.is_absolute()) {
    return std::unexpected("invalid store path `" + std::string(name) + "`: must be a file name in the data folder");
  }
  for (const auto& part : relative) {
    if (part == "..") {
      return std::unexpected("invalid store path `" + std::string(name) + "`: must stay inside the data folder");
    }
  }
  return folder_ / relative;
}

std::expected<nlohmann::json, std::string> StoreFiles::read_file(std::string_view name) const {
  auto path = file_of(name);
  if (!path) return std::unexpected(path.error());
  std::error_code ec;
  if (!std::filesystem::exists(*path, ec)) return nlohmann::json::object();
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::unexpected("cannot read store file " + path->string());
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = parse_bounded_json(text.str());
  if (!parsed && parsed.error() == JsonRefusal::too_deep) {
    return std::unexpected("store file " + path->string() + " is " + too_deep_text());
  }
  if (!parsed) return std::unexpected("store file " + path->string() + " is not valid JSON");
  if (!parsed->is_object()) return std::unexpected("store file " + path->string() + " does not hold a JSON object");
  return std::move(*parsed);
}

std::expected<nlohmann::json*, std::string> StoreFiles::store(std::string_view name) {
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
  auto value = read_file(name);
  if (!value) return std::unexpected(value.error());
  stores_.insert_or_assign(std::string(name), std::move(*value));
  return {};
}

std::expected<void, std::string> StoreFiles::save(std::string_view name) {
  std::lock_guard lock(mutex_);
  auto s = store(name);
  if (!s) return std::unexpected(s.error());
  auto path = file_of(name);
  const std::string text = (*s)->dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  return write_file_atomically(*path, text);
}

std::expected<nlohmann::json, std::string> StoreFiles::get(std::string_view name, const std::string& key) {
  std::lock_guard lock(mutex_);
  auto s = store(name);
  if (!s) return std::unexpected(s.error());
  const auto it = (*s)->find(key);
  return it == (*s)->end() ? nlohmann::json(nullptr) : *it;
}

std::expected<void, std::string> StoreFiles::set(std::string_view name, const std::string& key, nlohmann::json value) {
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
  **s = nlohmann::json::object();
  return {};
}

std::expected<nlohmann::json, std::string> StoreFiles::contents(std::string_view name) {
  std::lock_guard lock(mutex_);
  auto s = store(name);
  if (!s) return std::unexpected(s.error());
  return **s;
}

bool StoreFiles::is_loaded(std::string_view name) {
  std::lock_guard lock(mutex_);
  return stores_.contains(name);
}

}  // namespace shell
