/*
 * Compares two lines by collation rank up to the shorter length; when all those ranks match, the
 * shorter line sorts first.
 */
#include "core/importer/collation.h"

namespace tovalin {

int CompareCollated(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    int d = int{CollationRank(a[i])} - int{CollationRank(b[i])};
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace tovalin
