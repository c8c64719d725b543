/*
 * Orders grid rows for click-to-sort. SortOrder builds each row's key prefix once with
 * SortKeyPrefix. It then stable-sorts row indexes, comparing the prefixes first and then every
 * cell with CompareNoCase.
 */
#include "grid/grid_sort.h"

#include <algorithm>
#include <numeric>

#include "core/base/text.h"

namespace tovalin {

// Compares byte by byte after ASCII lower-casing, as unsigned values, so bytes above 127 sort
// after ASCII. For example, "Ab" against "abc" ties on two bytes, and the shorter text gives -1.
int CompareNoCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(ToLowerAscii(a[i]));
    auto y = static_cast<unsigned char>(ToLowerAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string SortKeyPrefix(const RowTexts& row, int col) {
  std::string key;
  key.reserve(row[col].size() + row[kColState].size() + row[kColTown].size());
  key.append(row[col]).append(row[kColState]).append(row[kColTown]);
  // Example: 12/31/2010TX gives 20, then "/", then 12/31, so 20/12/31. A key of exactly six
  // characters has an empty year part and gives /12/31.
  if (key.size() >= 6 && key[2] == '/' && key[5] == '/') {
    std::string date = key.substr(6, 2);
    date.push_back('/');
    date.append(key, 0, 5);
    return date;
  }
  return key;
}

std::vector<size_t> SortOrder(const std::vector<RowTexts>& rows, int col) {
  std::vector<size_t> order(rows.size());
  // An out-of-range column returns the identity order, so the rows keep their current order.
  if (col < 0 || col >= kGridColumnCount) {
    std::iota(order.begin(), order.end(), size_t{0});
    return order;
  }
  std::vector<std::string> prefixes;
  prefixes.reserve(rows.size());
  // Prefixes are built once per row, so the comparator does not rebuild strings on every
  // comparison.
  for (const RowTexts& row : rows) prefixes.push_back(SortKeyPrefix(row, col));
  std::iota(order.begin(), order.end(), size_t{0});
  // Ties after the prefix fall through columns 0 to 10, including col itself. Rows equal in all of
  // them keep their input order because the sort is stable.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (int c = CompareNoCase(prefixes[a], prefixes[b]); c != 0) return c < 0;
    for (int k = 0; k < kGridColumnCount; ++k) {
      if (int c = CompareNoCase(rows[a][k], rows[b][k]); c != 0) return c < 0;
    }
    return false;
  });
  return order;
}

}  // namespace tovalin
