#include "core/search/advanced_search.h"

#include "core/base/call_record.h"
#include "core/base/line_reader.h"
#include "core/base/text.h"
#include "core/search/line_prefilter.h"
#include "core/search/line_scan.h"
#include "core/search/notices.h"

namespace tovalin {
namespace {

constexpr char kAnyCharacter = '?';
constexpr size_t kComparedAfterAny = 10;

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Up to `count` characters of `text` from `start` on; empty when `start` lies
// at or beyond the end (never throws, unlike substr).
std::string_view Piece(std::string_view text, size_t start, size_t count) {
  if (start >= text.size()) return {};
  return text.substr(start, count);
}

// A text every call fitting a valid pattern contains: the longer of the part
// before the '?' and the (at most ten) characters compared after it.
std::string PositionPatternText(std::string_view pattern) {
  size_t any = pattern.find(kAnyCharacter);
  if (any == std::string_view::npos) return {};
  std::string_view before = pattern.substr(0, any);
  std::string_view after = Piece(pattern, any + 1, kComparedAfterAny);
  return ToUpper(before.size() >= after.size() ? before : after);
}

}  // namespace

AdvancedCheck CheckAdvancedBoxes(const AdvancedBoxes& boxes) {
  const std::string_view all[] = {boxes.call, boxes.name,  boxes.address, boxes.po_box,
                                  boxes.town, boxes.state, boxes.zip,     boxes.licence_class};
  bool any = false;
  for (std::string_view box : all) any = any || !IsBoxEmpty(box);
  if (!any) return AdvancedCheck::kNothingToSearch;
  for (std::string_view box : all) {
    if (box.find_first_of("'*") != std::string_view::npos) return AdvancedCheck::kSpecialCharacters;
  }
  return AdvancedCheck::kProceed;
}

bool IsPositionPattern(std::string_view call_box) {
  return call_box.find(kAnyCharacter) != std::string_view::npos;
}

bool IsValidPositionPattern(std::string_view call_box) {
  for (char c : call_box) {
    if (!IsAsciiAlnum(c) && c != kAnyCharacter) return false;
  }
  return true;
}

bool MatchPositionPattern(std::string_view call, std::string_view pattern) {
  if (call.size() != Trim(pattern).size()) return false;
  size_t any = pattern.find(kAnyCharacter);
  size_t after = 0;  // without a '?' the comparison starts at the first character
  if (any != std::string_view::npos) {
    if (!EqualsNoCase(Piece(pattern, 0, any), Piece(call, 0, any))) return false;
    after = any + 1;
  }
  return EqualsNoCase(Piece(pattern, after, kComparedAfterAny),
                      Piece(call, after, kComparedAfterAny));
}

ScanResult RunAdvancedScan(const std::filesystem::path& database, const AdvancedBoxes& boxes,
                           const ScanSwitches& switches, const ScanHooks& hooks,
                           const LineSink& sink) {
  ScanResult result;
  LineReader reader;
  if (!OpenScanSource(database, reader, &result)) return result;

  const bool position_mode = IsPositionPattern(boxes.call);
  const bool pattern_valid = position_mode && IsValidPositionPattern(boxes.call);
  const RecordCriteria criteria(position_mode ? AdvancedBoxes{} : boxes, true);
  // Lines that cannot hold a required text are passed over. The "Name:" box
  // requires its text only while first-letter mode is off, and the window may
  // switch the mode during the scan: each mode has its own prefilter.
  LinePrefilter with_name(position_mode ? PositionPatternText(boxes.call)
                                        : criteria.RequiredText(true));
  LinePrefilter without_name(position_mode ? PositionPatternText(boxes.call)
                                           : criteria.RequiredText(false));

  ScanLines(
      reader, hooks, switches, sink, EveryLine(),
      [&](const std::string_view& line, const ScanSwitches& now) {
        if (now.formats.Any() && IsExcludedCallFormat(RecordCall(line), now.formats)) {
          return LineVerdict::Reject();
        }
        if (position_mode) {
          if (!pattern_valid) return LineVerdict::End(ScanEnd::kNotice, kNoticePositionPattern);
          return LineVerdict::AcceptIf(with_name.MayMatch(reader, line) &&
                                       MatchPositionPattern(RecordCall(line), boxes.call));
        }
        LinePrefilter& prefilter = now.first_letter ? without_name : with_name;
        return LineVerdict::AcceptIf(prefilter.MayMatch(reader, line) &&
                                     criteria.Matches(line, now.first_letter));
      },
      &result);
  return result;
}

}  // namespace tovalin
