// Arbitrary bytes through the two line rules: LineReader (the streaming rule)
// must give the lines of a plain reference reading, with offsets that point at
// them and a Seek that returns to them; SplitWholeText and SplitWholeTextViews
// (the whole-file rule) must agree with theirs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/line_reader.h"
#include "core/base/text.h"

using namespace tovalin;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// A line ends at CR, an LF right after it belongs to the line end, byte 26
// ends the text.
std::vector<std::string> StreamLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t end = text.find('\x1a');
  if (end != std::string_view::npos) text = text.substr(0, end);
  size_t i = 0;
  while (i < text.size()) {
    size_t cr = text.find('\r', i);
    if (cr == std::string_view::npos) {
      lines.emplace_back(text.substr(i));
      break;
    }
    lines.emplace_back(text.substr(i, cr - i));
    i = cr + 1;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

// CR LF, CR and LF end a line, byte 0 ends the text, no empty last item.
std::vector<std::string> WholeLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t end = text.find('\0');
  if (end != std::string_view::npos) text = text.substr(0, end);
  std::string current;
  bool open = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      open = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current.push_back(c);
      open = true;
    }
  }
  if (open) lines.push_back(current);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  std::vector<std::string> expected = StreamLines(input);
  LineReader reader;
  reader.OpenMemory(input);
  std::vector<std::string> lines;
  std::vector<uint64_t> starts;
  std::string_view line;
  while (reader.Next(&line)) {
    Check(line.find('\r') == std::string_view::npos);
    Check(reader.LineStart() + line.size() <= size);
    Check(input.substr(reader.LineStart(), line.size()) == line);
    lines.emplace_back(line);
    starts.push_back(reader.LineStart());
  }
  Check(reader.AtEnd() && !reader.Failed());
  Check(lines == expected);

  // Back to every second line start: reading goes on from there.
  for (size_t i = 0; i < starts.size(); i += 2) {
    Check(reader.Seek(starts[i]));
    Check(reader.Next(&line) && line == lines[i]);
    Check(reader.Position() <= size);
  }

  std::vector<std::string> whole = WholeLines(input);
  Check(SplitWholeText(input) == whole);
  std::vector<std::string_view> views = SplitWholeTextViews(input);
  Check(views.size() == whole.size());
  for (size_t i = 0; i < views.size(); ++i) Check(views[i] == whole[i]);
  return 0;
}
