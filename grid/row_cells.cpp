#include "grid/row_cells.h"

#include "core/base/call_record.h"
#include "core/base/text.h"

namespace tovalin {
namespace {

// Takes the field at the front of the working text and drops it with its '^'.
// A text without a '^' yields an empty field and is left as it is.
std::string_view TakeField(std::string_view& rest) {
  size_t sep = rest.find(kFieldSeparator);
  if (sep == std::string_view::npos) return {};
  std::string_view field = rest.substr(0, sep);
  rest.remove_prefix(sep + 1);
  return field;
}

constexpr std::string_view kPoBox = "PO BOX";
constexpr std::string_view kPoBoxPrefix = "PO BOX ";

}  // namespace

RowCells MakeRowCells(std::string_view line) {
  RowCells row;
  auto& c = row.cells;
  std::string_view rest = line;

  c[kColCall] = ToUpper(TakeField(rest));
  TakeField(rest);  // the identifier is not shown
  c[kColName] = ToUpper(TakeField(rest));
  c[kColAddress] = std::string(Trim(TakeField(rest)));
  c[kColTown] = std::string(TakeField(rest));
  c[kColState] = std::string(TakeField(rest));
  c[kColZip] = std::string(TakeField(rest));

  std::string_view po_box = TakeField(rest);
  std::string& address = c[kColAddress];
  if (address.find(kPoBox) == std::string::npos && !Trim(po_box).empty()) {
    if (address.empty()) {
      address.reserve(kPoBoxPrefix.size() + po_box.size());
    } else {
      address.push_back(kCellLineBreak);
      row.lines = 2;
    }
    address.append(kPoBoxPrefix);
    address.append(po_box);
  }

  c[kColExpdt] = std::string(TakeField(rest));
  c[kColPrevious] = std::string(TakeField(rest));
  if (!rest.empty()) c[kColClass] = std::string(1, rest.front());
  return row;
}

}  // namespace tovalin
