// The result grid under a large scan: every hit adds a row through
// BreakOutCall and fits the columns, as the advanced search does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "grid/grid_model.h"
#include "grid/search_log.h"

namespace tovalin {
namespace {

std::vector<std::string> MakeRecords(int count) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    lines.push_back("W" + std::to_string(i % 10) + "A" + n + "^ " + n + "^SMITH, JOHN " +
                    std::string(static_cast<size_t>(i % 7), 'Q') + "^" + n + " MAIN ST^AUSTIN^TX^" +
                    std::to_string(70000 + i % 9999) + "^" + (i % 5 == 0 ? n : "") +
                    "^12/31/2030^KA5" + n + "^E");
  }
  return lines;
}

// Font metrics stand-in: uneven widths per character, as a proportional font.
int Measure(std::string_view text) {
  int w = 0;
  for (unsigned char c : text) w += 5 + c % 4;
  return w;
}

void BM_AddRowsWithFitAfterEach(benchmark::State& state) {
  const std::vector<std::string> lines = MakeRecords(static_cast<int>(state.range(0)));
  const SearchLog absent_log("/nonexistent-tovalin-folder/SearchData.txt");
  for (auto _ : state) {
    GridModel grid(Measure);
    grid.SetSearchLog(&absent_log);
    for (const std::string& line : lines) {
      grid.BreakOutCall(line);
      grid.SetOptimalGridCellWidth();
    }
    benchmark::DoNotOptimize(grid.columnWidth(kColName));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddRowsWithFitAfterEach)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SortByColumn(benchmark::State& state) {
  const std::vector<std::string> lines = MakeRecords(static_cast<int>(state.range(0)));
  GridModel grid(Measure);
  for (const std::string& line : lines) grid.BreakOutCall(line);
  int col = kColCall;
  for (auto _ : state) {
    grid.SortByColumn(col);
    col = col == kColCall ? kColZip : kColCall;  // always a real reordering
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortByColumn)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovalin

BENCHMARK_MAIN();
