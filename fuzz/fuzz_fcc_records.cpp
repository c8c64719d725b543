// Arbitrary text as an FCC download: the bad-record search, the repair read
// loop and the ENtemp, AMtemp and CDtemp records must accept any input, and
// every record they make must keep its field count with no '^', line feed or
// byte 0 inside a field. The records then go through the sort headers, the
// sort and the duplicate removal.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/line_reader.h"
#include "core/importer/collation.h"
#include "core/importer/en_repair_reader.h"
#include "core/importer/fcc_records.h"
#include "core/importer/header_list.h"

using namespace tovalin;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

size_t Carets(std::string_view text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '^'));
}

bool Clean(std::string_view text) {
  return text.find('\n') == std::string_view::npos && text.find('\0') == std::string_view::npos &&
         text.find('\r') == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  LineReader reader;
  reader.OpenMemory(input);
  BadRecordFinder finder;
  std::string_view line;
  while (reader.Next(&line)) finder.AddLine(line);
  std::vector<std::string> bad = finder.TakeList();
  Check(!bad.empty() && bad.back() == kBadRecordSentinel);

  // The conversion of the text as EN.dat.
  std::vector<std::string> en_temp;
  reader.OpenMemory(input);
  EnRepairReader records(reader, bad);
  size_t read = 0;
  std::string_view record;
  for (;;) {
    auto status = records.Next(&record, [&read](size_t n) { read += n; });
    if (status == EnRepairReader::Status::kEnd) break;
    if (status == EnRepairReader::Status::kHalt) {
      Check(records.HaltMessage().rfind("Halting due to major problem with record before: EN", 0) ==
            0);
      break;
    }
    std::string out;
    AppendENtempRecord(record, &out);
    Check(Carets(out) == 8 && out.back() == '^' && Clean(out));
    en_temp.push_back(std::move(out));
  }
  Check(read <= size);

  // The conversion of the same lines as AM.dat, and each line as an HD.dat record.
  std::vector<std::string> am_temp, hd;
  reader.OpenMemory(input);
  while (reader.Next(&line)) {
    std::string out;
    AppendAMtempRecord(RemoveRecordType(line), &out);
    Check(Carets(out) == 3 && Clean(out));
    am_temp.push_back(std::move(out));
    hd.emplace_back(RemoveRecordType(line));
  }

  // The merged record of every pairing, then the sort headers, the sort and
  // the choice of one record per call.
  HeaderList headers;
  size_t n = std::min({en_temp.size(), am_temp.size(), hd.size()});
  for (size_t i = 0; i < n; ++i) {
    std::string cd;
    if (!AppendCDtempRecord(en_temp[i], am_temp[i], hd[i], &cd)) continue;
    Check(Carets(cd) == 10 && cd.back() != '^' && Clean(cd));
    std::string header;
    AppendSortHeader(cd, &header);
    Check(Carets(header) == 10 && header.size() >= cd.size());
    headers.Add(cd);
  }
  headers.Sort();
  for (size_t i = 1; i < headers.Size(); ++i)
    Check(CompareCollated(headers[i - 1], headers[i]) <= 0);
  size_t previous = 0, kept = 0;
  headers.ForEachKept(
      [&](size_t k) {
        Check(k < headers.Size() && (kept == 0 || k > previous));
        previous = k;
        ++kept;
      },
      [](size_t) {});
  Check(kept <= headers.Size());
  return 0;
}
