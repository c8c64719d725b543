// Arbitrary text as call records: MakeRowCells and BreakOutCall must accept
// any line, and the grid's commands and exports must stay within the table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "grid/grid_exports.h"
#include "grid/grid_model.h"
#include "grid/row_cells.h"

using namespace tovalin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  GridModel grid([](std::string_view text) { return static_cast<int>(text.size()) * 3; });
  int selector = size > 0 ? data[0] : 0;

  // Each line (split at LF) is one record; the first byte also picks cells.
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    std::string_view line = input.substr(start, end - start);
    RowCells cells = MakeRowCells(line);
    if (cells.lines != 1 && cells.lines != 2) __builtin_trap();
    if (selector % 5 == 4) {
      grid.GridAddNotFoundRow(line);
    } else {
      grid.BreakOutCall(line);
    }
    grid.SetOptimalGridCellWidth();
    start = end + 1;
  }

  grid.SelectCell(selector % kGridColumnCount, 1 + selector % grid.rowCount());
  (void)CopyCellText(grid);
  (void)CopyRowText(grid);
  (void)CopyMailingText(grid);
  (void)CopyAddressText(grid);
  (void)SaveGridText(grid);
  grid.SetSortOn(true);
  grid.SelectCell(selector % kGridColumnCount, 1);
  grid.SortBySelectedColumn();
  grid.RenumberRows();
  grid.SetExpand(selector % 2 == 0);
  grid.SetOptimalGridCellWidth();
  grid.SetAutoScroll(true);
  grid.GridAutoScroll();
  grid.ClearGrid();
  if (grid.rowCount() != 2) __builtin_trap();
  return 0;
}
