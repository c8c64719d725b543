#pragma once
// The loop every scan of the database shares. ScanLines reads the lines,
// counts them, calls the hooks (yield / stop, the live switches) and hands the
// lines that the scan's own per-line test accepts to the sink; the lookup, the
// advanced search and the similar-call search give it only that test. The
// test is a template argument, so it is inlined into the loop: a line costs
// no allocation and no indirect call beyond the hooks and the sink.

#include <filesystem>
#include <string_view>

#include "core/base/line_reader.h"
#include "core/search/scan_hooks.h"

namespace tovalin {

// Opens the database; on failure sets result->end to kReadError with the message.
bool OpenScanSource(const std::filesystem::path& database, LineReader& reader, ScanResult* result);

// Sets the end of a scan that ran out of lines: the end of the file, or a read error.
void FinishAtEnd(const LineReader& reader, ScanResult* result);

// What a scan's per-line test decides about one line.
struct LineVerdict {
  enum class Action { kReject, kAccept, kEnd, kAcceptAndEnd };
  Action action = Action::kReject;
  ScanEnd end = ScanEnd::kEndOfFile;  // how the scan ends, for kEnd and kAcceptAndEnd
  std::string_view notice;            // the message of a kNotice end

  static LineVerdict Reject() { return {}; }
  static LineVerdict AcceptIf(bool accepted) {
    return {accepted ? Action::kAccept : Action::kReject, ScanEnd::kEndOfFile, {}};
  }
  // The scan ends at this line; the line itself is not handed on.
  static LineVerdict End(ScanEnd end, std::string_view notice = {}) {
    return {Action::kEnd, end, notice};
  }
  // The line is handed on, then the scan ends.
  static LineVerdict AcceptAndEnd(ScanEnd end) { return {Action::kAcceptAndEnd, end, {}}; }
};

// The limit of a scan over the whole file: every line is in range.
struct EveryLine {
  bool operator()(std::string_view /*line*/) const { return true; }
};

// Reads the lines of `reader` from where it stands to the end of the file.
// For every line:
//  - counts it (result->lines_read);
//  - ends the scan with kEndOfKeyBlock when `in_block(line)` is false (the
//    lookup's limit to one call key's block; EveryLine for a full scan),
//    before the hooks see the line;
//  - calls hooks.yield, and ends with kStopped when it asks to stop;
//  - asks `test(line, switches)`, with the hooks' switches as they are now
//    (or `switches` when the hooks have none), for its LineVerdict (a test
//    that takes the line as `const std::string_view&` reads the reader's own
//    view, so that no copy of it is kept per line);
//  - hands an accepted line to the sink and counts it (result->lines_accepted).
// Running out of lines ends the scan with kEndOfFile, or kReadError.
template <class InBlock, class LineTest>
void ScanLines(LineReader& reader, const ScanHooks& hooks, const ScanSwitches& switches,
               const LineSink& sink, InBlock&& in_block, LineTest&& test, ScanResult* result) {
  std::string_view line;
  while (reader.Next(&line)) {
    ++result->lines_read;
    if (!in_block(line)) {
      result->end = ScanEnd::kEndOfKeyBlock;
      return;
    }
    if (hooks.yield && hooks.yield(result->lines_read)) {
      result->end = ScanEnd::kStopped;
      return;
    }
    const ScanSwitches& now = hooks.switches ? *hooks.switches : switches;
    const LineVerdict verdict = test(line, now);
    if (verdict.action == LineVerdict::Action::kReject) continue;
    if (verdict.action != LineVerdict::Action::kEnd) {
      ++result->lines_accepted;
      if (sink) sink(line);
      if (verdict.action == LineVerdict::Action::kAccept) continue;
    }
    result->end = verdict.end;
    if (!verdict.notice.empty()) result->message = verdict.notice;
    return;
  }
  FinishAtEnd(reader, result);
}

}  // namespace tovalin
