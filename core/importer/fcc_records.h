#pragma once
// The per-record rules of the FCC files: which fields of EN.dat, AM.dat and
// HD.dat are taken, how bad (broken) EN.dat records are found, and how single
// records become the intermediate ENtemp, AMtemp and CDtemp records.
//
// An FCC record is one line of '|'-separated fields; field 1 is the record
// type. The functions below take a record whose record type and its '|' are
// already removed, but keep the FCC numbering (field 2 is the first field
// left). A field is the text up to the next '|'; a field that no '|' follows
// is empty.
//
// Field text copied from the FCC files into an intermediate record has each
// '^', line feed and byte 0 replaced by a blank: a '^' would shift every later
// field of the '^'-separated records, a line feed would split the record when
// CDtemp.dat is read back whole, a byte 0 would end CDtemp.dat there.

#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

// The FCC files' field separator.
inline constexpr char kFccSeparator = '|';
// The bad-record list ends with this entry, which matches no identifier.
inline constexpr std::string_view kBadRecordSentinel = " ";

// The line without its text up to and including the first '|' (the whole line
// when it holds none).
std::string_view RemoveRecordType(std::string_view line);

// Fields 2 to `last` of a record whose record type is removed go to
// fields[2..last] in one pass over the record, eight bytes at a time (a field
// that no '|' follows is empty). The same pass notes whether the bytes it
// looked at hold any '^', line feed or byte 0: true when they may, so that
// clean records (nearly all of them) are copied without a second look at each
// byte.
bool SplitFccFields(std::string_view record, int last, std::string_view* fields);

// The byte that field text copied from the FCC files holds instead of `c`.
constexpr char CleanFieldChar(char c) { return (c == '^' || c == '\n' || c == '\0') ? ' ' : c; }
// Appends the text with '^', line feed and byte 0 replaced by blanks.
void AppendCleanField(std::string_view text, std::string* out);
// True when `clean` equals `raw` with '^', line feed and byte 0 read as blanks.
bool SameCleanText(std::string_view clean, std::string_view raw);

// The bad-record search, fed line by line: the identifier of each record line
// that an empty line follows. An empty line counts only right after a record line, so
// a run of empty lines, an empty line at the start of the file or a second
// break inside the same record adds nothing.
class BadRecordFinder {
 public:
  void AddLine(std::string_view line);
  // The list in file order, followed by the sentinel entry.
  std::vector<std::string> TakeList();

 private:
  std::vector<std::string> list_;
  std::string last_identifier_;
  enum class Previous { kNothing, kRecord, kContinuation, kEmpty } previous_ = Previous::kNothing;
  bool expect_continuation_ = false;
};

// identifier^Call^Name^Address^Town^State^Zip^PO box^ from an EN.dat record.
void AppendENtempRecord(std::string_view record, std::string* out);

// identifier^call sign^Previous^class from an AM.dat record.
void AppendAMtempRecord(std::string_view record, std::string* out);

// The CDtemp record of one licence (ENtemp record, AMtemp record, HD.dat
// record without its record type), appended to *out; false, with nothing
// appended, when the licence is not active (its status does not begin with A).
bool AppendCDtempRecord(std::string_view en_temp, std::string_view am_temp,
                        std::string_view hd_record, std::string* out);

// The identifier of an ENtemp or AMtemp record: its text before the first '^'
// (empty when it holds none).
std::string_view TempRecordIdentifier(std::string_view temp_record);

}  // namespace tovalin
