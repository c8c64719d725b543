/*
 * Builds the clipboard texts and the saved-grid text from a GridModel's cells. Each copy function
 * reads the selection from the model and returns an ExportOutcome, which the window turns into a
 * clipboard text or a warning. The guards use currentRow() for the cell and address commands and
 * State().selected_row for the row and mailing commands, while every row-based text is taken from
 * selected_row. AppendTownLine gives the row, mailing and saved-grid texts their shared last line,
 * and SaveGridToFile only writes SaveGridText through a FileWriter.
 */
#include "grid/grid_exports.h"

#include "core/base/file_writer.h"
#include "core/base/text.h"
#include "grid/grid_model.h"

namespace tovalin {
namespace {

// Town ", " State "  " Zip: the last line of every address block.
void AppendTownLine(std::string& out, const GridModel& grid, int row) {
  // Ends without CR LF; callers that put more after it append the line end themselves, so the
  // mailing text ends with no line break.
  out.append(grid.cell(kColTown, row))
      .append(", ")
      .append(grid.cell(kColState, row))
      .append("  ")
      .append(grid.cell(kColZip, row));
}

}  // namespace

ExportOutcome CopyCellText(const GridModel& grid) {
  if (grid.currentRow() == -1) return ExportOutcome::Warning(kClickOnCellFirst);
  const std::string& text = grid.cell(grid.currentColumn(), grid.currentRow());
  if (text.empty()) return ExportOutcome::Nothing();
  return ExportOutcome::Text(text);
}

ExportOutcome CopyRowText(const GridModel& grid) {
  const int row = grid.State().selected_row;
  // Row 0 is the header and selected_row starts at 0, so a grid nobody has clicked yields nothing.
  if (row <= 0) return ExportOutcome::Nothing();
  std::string out;
  for (int col : {kColCall, kColName, kColAddress}) out.append(grid.cell(col, row)).append(kCrLf);
  AppendTownLine(out, grid, row);
  out.append(kCrLf).append(grid.cell(kColClass, row)).append(kCrLf);
  return ExportOutcome::Text(std::move(out));
}

std::string MailingFirstLine(std::string_view name, std::string_view call) {
  const size_t comma = name.find(',');
  if (comma == std::string_view::npos) return {};
  const std::string_view last = name.substr(0, comma);
  const std::string_view first = Trim(name.substr(comma + 1));
  // The blank must sit right before the last character: "SMITH, JOHN Q" gives first "JOHN Q" (size
  // 6, index 4 is a blank), and the line becomes "JOHN Q. SMITH - W1AW".
  const bool middle_initial = first.size() >= 2 && first[first.size() - 2] == ' ';
  std::string line(first);
  line.append(middle_initial ? ". " : " ").append(last).append(" - ").append(call);
  return line;
}

ExportOutcome CopyMailingText(const GridModel& grid) {
  const int row = grid.State().selected_row;
  if (row <= 0) return ExportOutcome::Nothing();
  // For a name without a comma the first line is empty, so the text starts with CR LF.
  std::string out = MailingFirstLine(grid.cell(kColName, row), grid.cell(kColCall, row));
  out.append(kCrLf).append(grid.cell(kColAddress, row)).append(kCrLf);
  AppendTownLine(out, grid, row);
  return ExportOutcome::Text(std::move(out));
}

ExportOutcome CopyAddressText(const GridModel& grid) {
  // The guard looks at the current cell, but the row is selected_row, which ClearSelection leaves
  // as it was.
  if (grid.currentRow() == -1) return ExportOutcome::Warning(kClickOnRowFirst);
  const int row = grid.State().selected_row;
  std::string out = grid.cell(kColAddress, row);
  for (int col : {kColTown, kColState, kColZip}) out.append(", ").append(grid.cell(col, row));
  return ExportOutcome::Text(std::move(out));
}

std::string SaveGridText(const GridModel& grid) {
  std::string out;
  // Skips the header row 0 and the empty last row; a grid with one data row has rowCount() 3 and
  // writes only row 1.
  for (int row = 1; row <= grid.rowCount() - 2; ++row) {
    for (int col : {kColCall, kColName, kColAddress}) out.append(grid.cell(col, row)).append(kCrLf);
    AppendTownLine(out, grid, row);
    out.append(kCrLf).append(kCrLf);
  }
  return out;
}

bool SaveGridToFile(const GridModel& grid, const std::filesystem::path& path, std::string* error) {
  FileWriter writer;
  if (!writer.Open(path, error)) return false;
  writer.Write(SaveGridText(grid));
  return writer.Close(error);
}

}  // namespace tovalin
