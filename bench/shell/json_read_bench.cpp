// How long the shell takes to read one page message and to open one store
// file, as the size grows: a reader linear in the size keeps the time per key
// flat and the message of empty objects within a small factor of the message
// of numbers. Arguments: "messages" or "stores", then the counts to measure
// (defaults below).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/ipc.hpp"
#include "shell/services/store_files.hpp"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The pop-out page's emit, its payload an object of `keys` members.
std::string emit_message(std::size_t keys, const char* member) {
  std::string text = R"({"cmd":"shell:event|emit","args":{"event":"chat-json-received","payload":{)";
  for (std::size_t i = 0; i < keys; ++i) {
    if (i > 0) text += ',';
    text += "\"k" + std::to_string(i) + "\":" + member;
  }
  return text + R"(}},"url":"https://www.youtube.com/live_chat"})";
}

double read_seconds(const std::string& text) {
  const auto start = std::chrono::steady_clock::now();
  const auto envelope = shell::parse_envelope(text);
  const double taken = seconds_since(start);
  if (!envelope) {
    std::fprintf(stderr, "not read: %s\n", envelope.error().c_str());
    std::exit(1);
  }
  return taken;
}

void measure_messages(const std::vector<std::size_t>& counts) {
  std::printf("%10s %10s %12s %12s %8s\n", "keys", "MB", "{} s", "0 s", "ratio");
  for (const std::size_t keys : counts) {
    const std::string objects = emit_message(keys, "{}");
    const double with_objects = read_seconds(objects);
    const double with_numbers = read_seconds(emit_message(keys, "0"));
    std::printf("%10zu %10.2f %12.4f %12.4f %8.1f\n", keys, objects.size() / 1e6, with_objects, with_numbers,
                with_objects / with_numbers);
    std::fflush(stdout);
  }
}

// A settings.json whose mixer presets hold `scenes` scenes, one line each.
std::size_t write_settings(const std::filesystem::path& file, std::size_t scenes) {
  std::string text = "{\n  \"obsPort\": \"4455\",\n  \"mixerPresets\": {\n";
  for (std::size_t i = 0; i < scenes; ++i) {
    if (i > 0) text += ",\n";
    text += "    \"scene " + std::to_string(i) + "\": {\"mic\": {\"volume\": 80}}";
  }
  text += "\n  }\n}\n";
  std::ofstream(file, std::ios::binary) << text;
  return text.size();
}

void measure_stores(const std::vector<std::size_t>& counts) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("store-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::printf("%10s %10s %12s\n", "scenes", "MB", "open s");
  for (const std::size_t scenes : counts) {
    const std::size_t bytes = write_settings(folder / "settings.json", scenes);
    shell::StoreFiles stores(folder);
    const auto start = std::chrono::steady_clock::now();
    const auto loaded = stores.load("settings.json");
    const double taken = seconds_since(start);
    if (!loaded) {
      std::fprintf(stderr, "not opened: %s\n", loaded.error().c_str());
      std::exit(1);
    }
    std::printf("%10zu %10.2f %12.3f\n", scenes, bytes / 1e6, taken);
    std::fflush(stdout);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "messages";
  std::vector<std::size_t> counts;
  for (int i = 2; i < argc; ++i) counts.push_back(std::strtoull(argv[i], nullptr, 10));
  if (what == "stores") {
    if (counts.empty()) counts = {100'000, 1'000'000};
    measure_stores(counts);
  } else {
    if (counts.empty()) counts = {10'000, 20'000, 40'000, 400'000};
    measure_messages(counts);
  }
}
