#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace shell {

// The store service's files: JSON objects of keys in the application's data
// folder, kept in memory once loaded and written back by an explicit save,
// pretty-printed with a two-space indent. Every object keeps its keys in the
// order they were first set (or stood in the file).
class StoreFiles {
 public:
  explicit StoreFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Loads a store (an absent file is an empty store). A file that is not a
  // JSON object is renamed aside (name.corrupt-<UTC time>, one line on
  // stderr) and the store starts empty. No link inside the folder is followed.
  // The first time a folder is opened, the temporary files that writers
  // killed in the middle of a save left there are removed.
  std::expected<void, std::string> load(std::string_view name);
  std::expected<void, std::string> reload(std::string_view name);
  std::expected<void, std::string> save(std::string_view name);

  // The operations on a loaded store; an unloaded one is loaded first.
  std::expected<nlohmann::ordered_json, std::string> get(std::string_view name, const std::string& key);
  std::expected<void, std::string> set(std::string_view name, const std::string& key, nlohmann::ordered_json value);
  std::expected<bool, std::string> has(std::string_view name, const std::string& key);
  std::expected<bool, std::string> erase(std::string_view name, const std::string& key);
  std::expected<void, std::string> clear(std::string_view name);
  std::expected<nlohmann::ordered_json, std::string> contents(std::string_view name);
  bool is_loaded(std::string_view name);

  // The file behind a store name; names are paths inside the folder only.
  std::expected<std::filesystem::path, std::string> file_of(std::string_view name) const;

 private:
  std::expected<nlohmann::ordered_json*, std::string> store(std::string_view name);
  std::expected<nlohmann::ordered_json, std::string> read_file(std::string_view name) const;

  std::filesystem::path folder_;
  std::mutex mutex_;
  mutable std::set<std::filesystem::path> swept_folders_;  // under mutex_
  std::map<std::string, nlohmann::ordered_json, std::less<>> stores_;
};

}  // namespace shell
