/*
 * Formats what the commands print: messages on stderr with carriage returns made into line breaks,
 * and found database lines as raw lines, a JSON array or an aligned table on a RowWriter's stream.
 * Add counts every row and writes it at once (raw, JSON) or keeps its cells for the table, which
 * is laid out only in Finish because each column's width depends on every row. Finish also closes
 * the JSON array and reports a failed write. Cells are read as Latin-1 and turned into UTF-8 on
 * output.
 */
#include "cli/output.h"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "grid/row_cells.h"

namespace tovalin::cli {
namespace {

// The printed columns are every index from kColCall through kColExpdt, inclusive.
constexpr int kFirstColumn = kColCall;
constexpr int kLastColumn = kColExpdt;
constexpr std::string_view kColumnGap = "  ";

void Put(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

// A terminal must not receive control characters from the database (escape
// sequences could act on it); they show as '?'. The carriage return of a
// two-line address is kept: it starts the cell's second line.
std::string ForTerminal(std::string_view cell) {
  std::string out(cell);
  for (char& c : out) {
    auto byte = static_cast<unsigned char>(c);
    // C0 controls, DEL and the range 128 to 159 count as control bytes; bytes from 160 up are kept
    // as Latin-1 letters.
    bool control = byte < 32 || byte == 127 || (byte >= 128 && byte < 160);
    if (control && c != kCellLineBreak) c = '?';
  }
  return out;
}

// The lines of a cell (split at its carriage returns).
std::vector<std::string_view> CellLines(std::string_view cell) {
  std::vector<std::string_view> lines;
  for (;;) {
    // Example: "a\rb" gives "a" and "b"; an empty cell gives one empty line, and a trailing break
    // a trailing empty line.
    size_t brk = cell.find(kCellLineBreak);
    lines.push_back(cell.substr(0, brk));
    if (brk == std::string_view::npos) return lines;
    cell.remove_prefix(brk + 1);
  }
}

}  // namespace

void PrintMessage(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // A carriage return in a message starts a new stderr line.
    if (c == '\r') c = '\n';
  }
  out.push_back('\n');
  std::fwrite(out.data(), 1, out.size(), stderr);
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 128) {
      out.push_back(c);
    } else {
      // Each byte from 128 up becomes two bytes: 0xE9 gives 0xC3 0xA9.
      out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return out;
}

void RowWriter::Add(std::string_view line) {
  ++rows_;
  switch (format_) {
    case OutputFormat::kRaw:
      Put(out_, line);
      std::fputc('\n', out_);
      break;
    case OutputFormat::kJson:
      AddJsonRow(line);
      break;
    case OutputFormat::kTable:
      AddTableRow(line);
      break;
  }
}

void RowWriter::AddJsonRow(std::string_view line) {
  RowCells row = MakeRowCells(line);
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (int col = kFirstColumn; col <= kLastColumn; ++col) {
    object[std::string(kGridHeaders[col])] = Latin1ToUtf8(row.cells[col]);
  }
  // rows_ was already incremented in Add, so the first row opens the array; Finish closes it, or
  // writes "[]" when no row came.
  Put(out_, rows_ == 1 ? "[\n  " : ",\n  ");
  Put(out_, object.dump());
}

void RowWriter::AddTableRow(std::string_view line) {
  RowCells row = MakeRowCells(line);
  std::vector<std::string> cells;
  cells.reserve(kLastColumn - kFirstColumn + 1);
  for (int col = kFirstColumn; col <= kLastColumn; ++col) {
    cells.push_back(ForTerminal(row.cells[col]));
  }
  table_.push_back(std::move(cells));
}

void RowWriter::PrintTable() {
  if (table_.empty()) return;
  const size_t columns = kLastColumn - kFirstColumn + 1;
  std::vector<size_t> widths(columns);
  // Widths start at the header's and grow to the longest line of any cell, counted in bytes before
  // the UTF-8 conversion.
  for (size_t c = 0; c < columns; ++c) widths[c] = kGridHeaders[kFirstColumn + c].size();
  for (const auto& cells : table_) {
    for (size_t c = 0; c < columns; ++c) {
      for (std::string_view part : CellLines(cells[c]))
        widths[c] = std::max(widths[c], part.size());
    }
  }
  // One output line: the cells' texts padded to their columns (a Latin-1 byte
  // is one character wide), without trailing blanks.
  auto print_line = [&](const std::vector<std::string_view>& parts) {
    std::string text;
    for (size_t c = 0; c < columns; ++c) {
      if (c > 0) text.append(kColumnGap);
      text.append(parts[c]);
      // The last column is not padded, and the trimming below drops trailing blanks from every
      // line.
      if (c + 1 < columns) text.append(widths[c] - parts[c].size(), ' ');
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text.push_back('\n');
    Put(out_, Latin1ToUtf8(text));
  };
  std::vector<std::string_view> parts(columns);
  for (size_t c = 0; c < columns; ++c) parts[c] = kGridHeaders[kFirstColumn + c];
  print_line(parts);
  // The rule strings live in their own vector so the views put into parts stay valid while
  // print_line reads them.
  std::vector<std::string> rules(columns);
  for (size_t c = 0; c < columns; ++c) {
    rules[c].assign(widths[c], '-');
    parts[c] = rules[c];
  }
  print_line(parts);
  for (const auto& cells : table_) {
    std::vector<std::vector<std::string_view>> lines(columns);
    // Starts at 1 so a row of empty cells still prints one line; a two-line address makes two
    // output lines, the other columns blank on the second.
    size_t height = 1;
    for (size_t c = 0; c < columns; ++c) {
      lines[c] = CellLines(cells[c]);
      height = std::max(height, lines[c].size());
    }
    for (size_t l = 0; l < height; ++l) {
      for (size_t c = 0; c < columns; ++c) parts[c] = l < lines[c].size() ? lines[c][l] : "";
      print_line(parts);
    }
  }
}

bool RowWriter::Finish(std::string* error) {
  switch (format_) {
    case OutputFormat::kRaw:
      break;
    case OutputFormat::kJson:
      Put(out_, rows_ == 0 ? "[]\n" : "\n]\n");
      break;
    case OutputFormat::kTable:
      PrintTable();
      break;
  }
  // Either a failing flush or the stream's error flag from an earlier write makes Finish fail;
  // error may be null when the caller wants no text.
  if (std::fflush(out_) != 0 || std::ferror(out_)) {
    if (error) *error = std::string("Cannot write the output: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace tovalin::cli
