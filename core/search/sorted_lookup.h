#pragma once
// The exact lookup in a database whose calls ascend (a built database always
// does: LookupIndex checks it once per database). Reading the key's block line
// by line from the index position costs up to a few megabytes for the one-
// letter prefixes; in an ascending file the same answer is found by bisecting
// the bytes after the start line:
//  - the start line must begin with the key, else the scan would end at once;
//  - lines whose call begins with the key are contiguous in an ascending file,
//    and the call looked up begins with its key, so the line with that call
//    (there is at most one) lies in the key's block exactly when it comes at
//    or after the start line.
// The answer is therefore that of reading the block, at the cost of about
// twenty small reads.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tovalin {

struct SortedLookup {
  bool key_block = false;  // the start line begins with the key
  bool found = false;
  std::string line;  // the line of the call, when found
  uint64_t lines_read = 0;
};

// The lookup of `upper_call` (its key `upper_key`) from the line that begins at
// `start`, in a database whose lines end at `end` (its size, or its first byte
// 26) and whose calls ascend strictly. False (with *error) on a read error.
bool FindInSortedDatabase(const std::filesystem::path& database, uint64_t start, uint64_t end,
                          std::string_view upper_key, std::string_view upper_call,
                          SortedLookup* out, std::string* error);

}  // namespace tovalin
