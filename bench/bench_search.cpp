// The searches on the full-size database: exact lookups through the position
// index (median over a spread of existing and absent calls), and the full
// scans ("*", "**", advanced, similar), with and without window hooks.
//
// The program folder comes from TOVALIN_BENCH_DIR (it holds FCCdatabase/ with
// a built Tovalmaster.dat and Recpos.dat); see bench/search_bench.sh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/base/call_record.h"
#include "core/base/line_reader.h"
#include "core/base/program_folder.h"
#include "core/search/advanced_search.h"
#include "core/search/call_lookup.h"
#include "core/search/similar_search.h"

namespace tovalin {
namespace {

std::filesystem::path Folder() {
  const char* dir = std::getenv("TOVALIN_BENCH_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

bool Ready(benchmark::State& state) {
  if (IsDatabaseBuilt(ProgramFolder(Folder()).Database())) return true;
  state.SkipWithError("set TOVALIN_BENCH_DIR to a program folder with a built database");
  return false;
}

// Every 4000th call of the database, and as many calls that are absent (the
// same call with its last letter changed until it is not in the file).
std::vector<std::string> SpreadOfCalls() {
  std::vector<std::string> calls;
  std::unordered_set<std::string> all;
  LineReader reader;
  if (!reader.Open(ProgramFolder(Folder()).Database(), nullptr)) return calls;
  std::string_view line;
  uint64_t n = 0;
  while (reader.Next(&line)) {
    std::string call(RecordCall(line));
    if (n++ % 4000 == 0) calls.push_back(call);
    all.insert(std::move(call));
  }
  const size_t present = calls.size();
  for (size_t i = 0; i < present; ++i) {
    std::string absent = calls[i];
    for (char c = 'A'; c <= 'Z' && all.count(absent); ++c) absent.back() = c;
    if (!all.count(absent)) calls.push_back(absent);
  }
  return calls;
}

void BM_ExactLookupSpread(benchmark::State& state) {
  if (!Ready(state)) return;
  static const std::vector<std::string> calls = SpreadOfCalls();
  LookupIndex index(ProgramFolder(Folder()).FccDir());
  index.SetRefreshSidecar(false);
  index.Load(nullptr);
  uint64_t found = 0;
  for (const std::string& call : calls) found += RunLookup(index, call, {}, {}).Found();  // warm
  std::vector<double> micros;
  for (auto _ : state) {
    for (const std::string& call : calls) {
      auto start = std::chrono::steady_clock::now();
      ScanResult r = RunLookup(index, call, {}, {});
      auto stop = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(r);
      micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }
  }
  std::sort(micros.begin(), micros.end());
  state.counters["calls"] = static_cast<double>(calls.size());
  state.counters["found"] = static_cast<double>(found);
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p90_us"] = micros[micros.size() * 9 / 10];
  state.counters["max_us"] = micros.back();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * calls.size()));
}
BENCHMARK(BM_ExactLookupSpread)->Unit(benchmark::kMillisecond);

// What a one-shot `tovalin-cli lookup` does after starting: load Recpos.dat
// and the Recpos.idx sidecar, then look the call up.
void BM_LookupFromSidecar(benchmark::State& state) {
  if (!Ready(state)) return;
  const std::filesystem::path fcc = ProgramFolder(Folder()).FccDir();
  std::string error;
  if (!WriteOffsetSidecar(fcc, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  bool from_sidecar = true;
  for (auto _ : state) {
    LookupIndex index(fcc);
    index.Load(nullptr);
    benchmark::DoNotOptimize(RunLookup(index, "W1AW", {}, {}));
    from_sidecar = from_sidecar && index.LastSource() == LookupIndex::MapSource::kSidecar;
  }
  state.counters["from_sidecar"] = from_sidecar;
}
BENCHMARK(BM_LookupFromSidecar)->Unit(benchmark::kMicrosecond);

// The map of one loaded database: what the first exact lookup pays when no
// sidecar is there (one pass over the file).
void BM_MapDatabase(benchmark::State& state) {
  if (!Ready(state)) return;
  PositionIndex positions;
  positions.LoadFile(ProgramFolder(Folder()).Index(), nullptr);
  const std::vector<int64_t> lines = IndexedLineNumbers(positions);
  bool sorted = false;
  for (auto _ : state) {
    DatabaseMap map;
    MapDatabase(ProgramFolder(Folder()).Database(), lines, &map, nullptr);
    sorted = map.sorted;
  }
  state.counters["sorted"] = sorted;
}
BENCHMARK(BM_MapDatabase)->Unit(benchmark::kMillisecond);

void BM_WildCardLookup(benchmark::State& state, const char* text) {
  if (!Ready(state)) return;
  LookupIndex index(ProgramFolder(Folder()).FccDir());
  index.Load(nullptr);
  uint64_t rows = 0;
  for (auto _ : state) {
    rows = RunLookup(index, text, {}, {}).lines_accepted;
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(BM_WildCardLookup, call_W1, "W1*")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WildCardLookup, line_SMITH, "SMITH**")->Unit(benchmark::kMillisecond);

// hooks: 0 none (the command-line tool), 1 a yield that never stops and live
// switches (what the window passes, minus its event processing)
void BM_AdvancedName(benchmark::State& state) {
  if (!Ready(state)) return;
  AdvancedBoxes boxes;
  boxes.name = "SMITH";
  ScanSwitches live;
  ScanHooks hooks;
  if (state.range(0) == 1) {
    hooks.yield = [](uint64_t lines) { return lines == 0; };
    hooks.switches = &live;
  }
  uint64_t rows = 0;
  for (auto _ : state) {
    rows = RunAdvancedScan(ProgramFolder(Folder()).Database(), boxes, {}, hooks, {}).lines_accepted;
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_AdvancedName)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AdvancedStateAndTown(benchmark::State& state) {
  if (!Ready(state)) return;
  AdvancedBoxes boxes;
  boxes.state = "TX;LA";
  boxes.town = "san";
  uint64_t rows = 0;
  for (auto _ : state) {
    rows = RunAdvancedScan(ProgramFolder(Folder()).Database(), boxes, {}, {}, {}).lines_accepted;
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_AdvancedStateAndTown)->Unit(benchmark::kMillisecond);

void BM_PositionPattern(benchmark::State& state) {
  if (!Ready(state)) return;
  AdvancedBoxes boxes;
  boxes.call = "WA5?AZ";
  uint64_t rows = 0;
  for (auto _ : state) {
    rows = RunAdvancedScan(ProgramFolder(Folder()).Database(), boxes, {}, {}, {}).lines_accepted;
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PositionPattern)->Unit(benchmark::kMillisecond);

void BM_Similar(benchmark::State& state) {
  if (!Ready(state)) return;
  uint64_t rows = 0;
  for (auto _ : state) {
    rows =
        RunSimilarScan(ProgramFolder(Folder()).Database(), "W5ABC", {}, {}, {}, {}).lines_accepted;
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_Similar)->Unit(benchmark::kMillisecond);

// Reading the lines alone: the floor under every full scan.
void BM_ReadLinesOnly(benchmark::State& state) {
  if (!Ready(state)) return;
  uint64_t lines = 0;
  for (auto _ : state) {
    LineReader reader;
    reader.Open(ProgramFolder(Folder()).Database(), nullptr);
    std::string_view line;
    lines = 0;
    while (reader.Next(&line)) ++lines;
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ReadLinesOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalin

BENCHMARK_MAIN();
