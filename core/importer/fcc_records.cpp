/*
 * Turns single FCC records into the intermediate '^'-separated records. SplitFccFields indexes the
 * wanted fields in one pass and reports whether any byte may need replacing. FieldWriter then
 * copies each field either raw or cleaned through CleanFieldChar. BadRecordFinder is a small state
 * machine fed one EN.dat line at a time. AppendCDtempRecord keeps only active licences and
 * stitches together the ENtemp record, the HD.dat expiry date and the end of the AMtemp record.
 */
#include "core/importer/fcc_records.h"

#include "core/base/byte_scan.h"
#include "core/base/call_record.h"
#include "core/base/text.h"

namespace tovalin {

namespace {

// The fields an EN.dat record gives, up to field 20 (the PO box).
constexpr int kLastEnField = 20;

// Appends field text and '^', cleaning it only when the record may need it.
class FieldWriter {
 public:
  // With dirty false the split found no byte that CleanFieldChar would change, so the text is
  // appended as it is.
  FieldWriter(std::string* out, bool dirty) : out_(out), dirty_(dirty) {}
  void Text(std::string_view text) {
    if (dirty_) {
      AppendCleanField(text, out_);
    } else {
      out_->append(text);
    }
  }
  void Field(std::string_view text) {
    Text(text);
    out_->push_back('^');
  }

 private:
  std::string* out_;
  bool dirty_;
};

}  // namespace

// Example: "EN|123|X" gives "123|X", and "abc" gives "abc".
std::string_view RemoveRecordType(std::string_view line) {
  size_t sep = line.find(kFccSeparator);
  return sep == std::string_view::npos ? line : line.substr(sep + 1);
}

bool SplitFccFields(std::string_view record, int last, std::string_view* fields) {
  const char* p = record.data();
  const size_t size = record.size();
  size_t start = 0, i = 0;
  // Numbering starts at 2 to keep the FCC field numbers, so fields[0] and fields[1] are never
  // written and callers size the array last + 1.
  int n = 2;
  uint64_t special = 0;
  if constexpr (byte_scan::kEnabled) {
    // The word loop stops once field `last` is found, so `special` covers only the words scanned
    // up to then. The byte loop then resumes at i.
    for (; i + 8 <= size && n <= last; i += 8) {
      const uint64_t x = byte_scan::Load(p + i);
      special |= byte_scan::EqualBytes(x, '^') | byte_scan::EqualBytes(x, '\n') |
                 byte_scan::EqualBytes(x, '\0');
      uint64_t seps = byte_scan::EqualBytes(x, kFccSeparator);
      while (seps != 0 && n <= last) {
        // The index of the lowest flagged byte is the first '|' in the word; clearing that bit
        // moves to the next one, so separators are taken in order.
        size_t at = i + byte_scan::LowestByte(seps);
        fields[n++] = std::string_view(p + start, at - start);
        start = at + 1;
        seps &= seps - 1;
      }
    }
  }
  bool dirty = special != 0;
  for (; i < size && n <= last; ++i) {
    char c = p[i];
    dirty |= CleanFieldChar(c) != c;
    if (c == kFccSeparator) {
      fields[n++] = std::string_view(p + start, i - start);
      start = i + 1;
    }
  }
  // Example: "a|b" with last 4 gives fields[2] = "a" and empty fields[3] and fields[4]; the "b" is
  // dropped.
  for (; n <= last; ++n) fields[n] = {};
  return dirty;
}

void AppendCleanField(std::string_view text, std::string* out) {
  // The offset is taken before the append because appending may reallocate; p is computed only
  // afterwards.
  size_t at = out->size();
  out->append(text);
  char* p = out->data() + at;
  for (size_t i = 0; i < text.size(); ++i) p[i] = CleanFieldChar(p[i]);
}

// Cleaning replaces byte for byte, so different lengths can never match.
bool SameCleanText(std::string_view clean, std::string_view raw) {
  if (clean.size() != raw.size()) return false;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (clean[i] != CleanFieldChar(raw[i])) return false;
  }
  return true;
}

// Example: the lines "EN|5|…", "" and "tail" add "5" to the list. "tail" is then taken as the
// continuation, not as a record. Empty lines that come while a continuation is still expected keep
// expect_continuation_ set.
void BadRecordFinder::AddLine(std::string_view line) {
  if (line.empty()) {
    if (previous_ == Previous::kRecord) {
      list_.push_back(last_identifier_);
      expect_continuation_ = true;
    }
    previous_ = Previous::kEmpty;
    return;
  }
  if (expect_continuation_) {
    // The rest of a broken record: the conversion of EN.dat joins it to the listed line.
    expect_continuation_ = false;
    previous_ = Previous::kContinuation;
    return;
  }
  // The identifier is the text between the first and second '|', and it is empty when there is no
  // second '|'.
  std::string_view rest = RemoveRecordType(line);
  size_t sep = rest.find(kFccSeparator);
  last_identifier_.assign(sep == std::string_view::npos ? std::string_view{} : rest.substr(0, sep));
  previous_ = Previous::kRecord;
}

// The state is reset so the finder can be fed again. The sentinel keeps the list from ever being
// empty, which is why FindBadRecords reports size() - 1.
std::vector<std::string> BadRecordFinder::TakeList() {
  std::vector<std::string> list = std::move(list_);
  list.emplace_back(kBadRecordSentinel);
  list_.clear();
  previous_ = Previous::kNothing;
  expect_continuation_ = false;
  return list;
}

void AppendENtempRecord(std::string_view record, std::string* out) {
  std::string_view f[kLastEnField + 1];
  FieldWriter w(out, SplitFccFields(record, kLastEnField, f));
  const std::string_view identifier = f[2], call = f[5], name = f[8], street = f[16], town = f[17],
                         state = f[18], zip = f[19], po_box_text = f[20];
  w.Field(identifier);
  w.Field(call);
  w.Field(name);
  // An empty street with a PO box gives the address "PO BOX " followed by the box text. The box is
  // written again, trimmed, as the last field.
  if (street.empty() && !po_box_text.empty()) {
    out->append("PO BOX ");
    w.Field(po_box_text);
  } else {
    w.Field(street);
  }
  w.Field(town);
  w.Field(state);
  w.Field(zip);
  // The PO box without leading and trailing blanks and control characters,
  // cleaned first: a '^' at either end becomes a blank and goes too.
  size_t begin = 0, end = po_box_text.size();
  while (begin < end && IsTrimmed(CleanFieldChar(po_box_text[begin]))) ++begin;
  while (end > begin && IsTrimmed(CleanFieldChar(po_box_text[end - 1]))) --end;
  w.Field(po_box_text.substr(begin, end - begin));
}

// The class is written last with no '^' after it, so the last byte of an AMtemp record is the last
// byte of the class, or '^' when the class is empty.
void AppendAMtempRecord(std::string_view record, std::string* out) {
  std::string_view f[17];
  FieldWriter w(out, SplitFccFields(record, 16, f));
  w.Field(f[2]);   // identifier
  w.Field(f[5]);   // call sign
  w.Field(f[16]);  // previous call sign
  w.Text(f[6]);    // operator class
}

bool AppendCDtempRecord(std::string_view en_temp, std::string_view am_temp,
                        std::string_view hd_record, std::string* out) {
  std::string_view f[10];
  bool dirty = SplitFccFields(hd_record, 9, f);
  const std::string_view status = f[6], expdt = f[9];
  // Status is checked before anything is appended, so returning false leaves *out unchanged.
  if (status.empty() || ToUpperAscii(status[0]) != 'A') return false;

  // R is E, Expdt and '^' without leading and trailing blanks and control
  // characters; it ends in '^', so only leading ones can go.
  size_t at = out->size();
  // ENtemp records end in '^', so the expiry date becomes a new field after them.
  out->append(en_temp);
  FieldWriter(out, dirty).Field(expdt);
  size_t lead = 0;
  while (IsTrimmed((*out)[at + lead])) ++lead;
  if (lead > 0) out->erase(at, lead);
  out->append(RecordField(am_temp, 3));
  out->push_back('^');
  // Example: class "E" gives 'E'. An empty class leaves the record ending in '^', which gives '?',
  // and so does an empty AMtemp record.
  char last = am_temp.empty() ? '^' : am_temp.back();
  out->push_back(last == '^' ? '?' : last);
  return true;
}

std::string_view TempRecordIdentifier(std::string_view temp_record) {
  size_t sep = temp_record.find('^');
  return sep == std::string_view::npos ? std::string_view{} : temp_record.substr(0, sep);
}

}  // namespace tovalin
