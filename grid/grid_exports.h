#pragma once
// The texts the grid hands to other programs: four clipboard texts and the
// saved grid file. Each function returns what the command does; the window
// puts the text on the clipboard or in the file, or shows the warning.

#include <filesystem>
#include <string>
#include <string_view>

namespace tovalin {

class GridModel;

inline constexpr std::string_view kClickOnCellFirst = "Click on cell first.";
inline constexpr std::string_view kClickOnRowFirst = "Click on row first.";

struct ExportOutcome {
  enum class Kind {
    kText,     // put text on the clipboard
    kWarning,  // show text as a warning; the clipboard is left alone
    kNothing,  // the guard failed silently or there is nothing to copy
  };
  Kind kind = Kind::kNothing;
  std::string text;

  static ExportOutcome Text(std::string text) { return {Kind::kText, std::move(text)}; }
  static ExportOutcome Warning(std::string_view text) {
    return {Kind::kWarning, std::string(text)};
  }
  static ExportOutcome Nothing() { return {}; }
};

// "Copy cell to clipboard": the current cell's text; the warning "Click on cell
// first." without a current cell; nothing for an empty cell.
ExportOutcome CopyCellText(const GridModel& grid);

// "Copy row to clipboard", row selected_row (nothing unless it is above 0):
// Call CR LF Name CR LF Address CR LF Town ", " State "  " Zip CR LF Class CR LF.
ExportOutcome CopyRowText(const GridModel& grid);

// "Copy mailing to clipboard", row selected_row (nothing unless it is above 0):
// MailingFirstLine CR LF Address CR LF Town ", " State "  " Zip.
ExportOutcome CopyMailingText(const GridModel& grid);

// The mailing label's first line from a "LAST, FIRST" name and the call:
// "FIRST LAST - CALL", "FIRST M. LAST - CALL" when the first names end in a
// blank and one letter (a middle initial); empty for a name without a comma.
std::string MailingFirstLine(std::string_view name, std::string_view call);

// "Copy address to clipboard", row selected_row: Address ", " Town ", " State
// ", " Zip; the warning "Click on row first." without a current cell.
ExportOutcome CopyAddressText(const GridModel& grid);

// "Save grid to file": for every data row Call CR LF Name CR LF Address CR LF
// Town ", " State "  " Zip CR LF CR LF; empty for a grid without data rows.
std::string SaveGridText(const GridModel& grid);

// Writes SaveGridText to a file, replacing it. False with *error ("Cannot
// create file <path>: <cause>", or a write failure) when it cannot be written.
bool SaveGridToFile(const GridModel& grid, const std::filesystem::path& path, std::string* error);

}  // namespace tovalin
