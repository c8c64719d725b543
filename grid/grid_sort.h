#pragma once
// Click-to-sort of the result grid. Whole rows are ordered by a composite key:
// the sort cell, then the State and Town cells (joined into one text, with the
// date rewrite below), then every cell from column 0 to 10 in turn. Each part is
// compared on its own, without regard to ASCII case, ascending; rows with equal
// keys keep their order. No text is ever joined and split again, so cells that
// hold "[" or "]" sort like any other.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "grid/row_cells.h"

namespace tovalin {

// Negative, 0 or positive as a sorts before, with or after b: bytes compared
// after folding ASCII upper case to lower case; a text that is a prefix of
// another sorts first.
int CompareNoCase(std::string_view a, std::string_view b);

// The first part of a row's sort key: cell (col) + State + Town. When its 3rd
// and 6th characters are both "/" (a date such as 12/31/2010 in front), it
// becomes its characters 7 and 8, "/", and its characters 1 to 5: 12/31/2010TX
// gives 20/12/31, so that dates sort by year first.
std::string SortKeyPrefix(const RowTexts& row, int col);

// Stable ascending order of the rows by their composite keys for column col:
// the returned list holds row indexes into rows, sorted.
std::vector<size_t> SortOrder(const std::vector<RowTexts>& rows, int col);

}  // namespace tovalin
