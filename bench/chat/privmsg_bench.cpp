// parse_privmsg over the recorded chat server session, every line as the
// reader hands it over, against a floor far above any one channel's chat.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "chat/twitch_line.hpp"
#include "chat/utf8.hpp"

namespace {

// Lines per second that a chat far busier than any single channel needs.
constexpr double kFloorLinesPerSecond = 1000.0;

std::vector<std::string> session_lines() {
  std::ifstream in(CHAT_BENCH_SESSION);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.emplace_back(chat::trim_white_space_end(line));
  if (lines.empty()) {
    std::fprintf(stderr, "no lines in %s\n", CHAT_BENCH_SESSION);
    std::exit(1);
  }
  return lines;
}

void parse_session(benchmark::State& state, bool chat_lines_only) {
  std::vector<std::string> lines;
  for (std::string& line : session_lines()) {
    if (!chat_lines_only || line.find(" PRIVMSG ") != std::string::npos) lines.push_back(std::move(line));
  }
  std::size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size();
  for (auto _ : state) {
    for (const std::string& line : lines) benchmark::DoNotOptimize(chat::parse_privmsg(line));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK_CAPTURE(parse_session, all_lines, false)->MinTime(1.0);
BENCHMARK_CAPTURE(parse_session, privmsg_lines, true)->MinTime(1.0);

// Keeps the items per second of every benchmark besides printing it.
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  KeepingReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (const auto it = run.counters.find("items_per_second"); it != run.counters.end()) {
        rates[run.run_name.function_name] = it->second;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* kind : {"all_lines", "privmsg_lines"}) {
    const auto it = reporter.rates.find(std::string("parse_session/") + kind);
    if (it == reporter.rates.end()) continue;
    std::printf("parse_privmsg on the recorded session (%s): %.0f lines/s, ratio %.0fx a %.0f lines/s floor\n", kind,
                it->second, it->second / kFloorLinesPerSecond, kFloorLinesPerSecond);
  }
  return 0;
}
