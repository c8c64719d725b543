// The text rules every file of the program shares: the streaming line rule,
// the whole-file rule, trimming and case, record fields, the call key and the
// position index.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/call_record.h"
#include "core/base/file_writer.h"
#include "core/base/line_reader.h"
#include "core/base/position_index.h"
#include "core/base/program_folder.h"
#include "core/base/text.h"
#include "tests/temp_folder.h"

namespace tovalin {
namespace {

// Each view is copied into a string, so the list does not depend on what the reader does with its
// data on later calls.
std::vector<std::string> ReadAll(LineReader& reader) {
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(&line)) lines.emplace_back(line);
  return lines;
}

// One input text and the lines each rule must give for it.
struct LineCase {
  std::string text;
  std::vector<std::string> stream;  // the streaming rule
  std::vector<std::string> whole;   // the whole-file rule
};

class LineRules : public testing::TestWithParam<LineCase> {};

// The streaming rule is checked twice, on text held in memory and on the same bytes in a file;
// both forms of the whole-file split are checked after that.
TEST_P(LineRules, MemoryAndFileGiveTheSameLines) {
  const LineCase& c = GetParam();
  LineReader memory;
  memory.OpenMemory(c.text);
  EXPECT_EQ(ReadAll(memory), c.stream);
  EXPECT_TRUE(memory.AtEnd());

  // Writing in binary keeps every CR and LF byte as given; the file is removed once it has been
  // read.
  auto path = std::filesystem::temp_directory_path() / "tovalin_line_rules.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << c.text;
  }
  LineReader file;
  ASSERT_TRUE(file.Open(path, nullptr));
  EXPECT_EQ(ReadAll(file), c.stream);
  EXPECT_FALSE(file.Failed());
  std::filesystem::remove(path);

  EXPECT_EQ(SplitWholeText(c.text), c.whole);
  const std::vector<std::string_view> views = SplitWholeTextViews(c.text);
  EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.whole);
}

// Examples: for "A\r\n\n" streaming gives "A" and then a line holding the LF itself, while the
// whole-file rule gives "A" and an empty line; a final line end adds no line, so "\r\n" is one
// empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRules,
    testing::Values(
        LineCase{"", {}, {}}, LineCase{"A", {"A"}, {"A"}},
        LineCase{"A\r\nB\r\n", {"A", "B"}, {"A", "B"}},
        LineCase{"A\r\n\r\nB", {"A", "", "B"}, {"A", "", "B"}},
        LineCase{"A\rB\r", {"A", "B"}, {"A", "B"}},
        // A lone LF is an ordinary character when streaming, a line end for the whole-file rule.
        LineCase{"A\nB\r\nC", {"A\nB", "C"}, {"A", "B", "C"}}, LineCase{"\r\n", {""}, {""}},
        LineCase{"A\r\n\n", {"A", "\n"}, {"A", ""}}, LineCase{"\n\n", {"\n\n"}, {"", ""}},
        LineCase{"A\r\rB", {"A", "", "B"}, {"A", "", "B"}},
        // Byte 26 ends a streamed file; byte 0 ends a whole text.
        LineCase{std::string("A\r\nB\x1a"
                             "C\r\nD"),
                 {"A", "B"},
                 {"A",
                  std::string("B\x1a"
                              "C"),
                  "D"}},
        LineCase{
            std::string("A\r\nB\0C\r\nD", 9), {"A", std::string("B\0C", 3), "D"}, {"A", "B"}}));

TEST(WholeFileLines, EmptyViewWithoutDataIsNoLine) {
  // A view with no data behind it is valid input (the sanitizers check the
  // searches for a byte 0 and a byte 26 are not handed a null pointer).
  EXPECT_TRUE(SplitWholeText(std::string_view{}).empty());
  EXPECT_TRUE(SplitWholeTextViews(std::string_view{}).empty());
  LineReader reader;
  reader.OpenMemory(std::string_view{});
  std::string_view line;
  EXPECT_FALSE(reader.Next(&line));
  EXPECT_TRUE(reader.AtEnd());
}

// The first line is one byte short of kBlockSize, so its CR is the last of the first kBlockSize
// bytes and its LF the first byte after them.
TEST(LineReader, LinesLongerThanTheBlockAndCrLfAcrossBlocks) {
  std::string big(LineReader::kBlockSize - 1, 'x');
  std::string text = big + "\r\n" + std::string(LineReader::kBlockSize * 2 + 5, 'y') + "\r\nz";
  auto path = std::filesystem::temp_directory_path() / "tovalin_line_big.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  LineReader reader;
  ASSERT_TRUE(reader.Open(path, nullptr));
  // The second line is two blocks and five bytes long, so the limit is raised to three blocks.
  reader.SetMaxLineLength(LineReader::kBlockSize * 3);  // the buffer must grow past one block
  std::string_view line;
  ASSERT_TRUE(reader.Next(&line));
  EXPECT_EQ(line.size(), big.size());
  // Position is past the CR LF: kBlockSize - 1 bytes plus two.
  EXPECT_EQ(reader.Position(), big.size() + 2);
  ASSERT_TRUE(reader.Next(&line));
  EXPECT_EQ(line.size(), LineReader::kBlockSize * 2 + 5);
  // No LF left in the line means the CR LF split across blocks was seen as one line end.
  EXPECT_EQ(line.find('\n'), std::string_view::npos);
  ASSERT_TRUE(reader.Next(&line));
  EXPECT_EQ(line, "z");
  EXPECT_FALSE(reader.Next(&line));
  std::filesystem::remove(path);
}

// A small file gets a block of its own size: the reader must still read what
// is appended after it was opened, lines longer than that block, and a larger
// file opened next with the same reader.
TEST(LineReader, ABlockSizedToASmallFileGrowsWithTheFile) {
  testing_support::TempFolder folder;
  auto write = [](const std::filesystem::path& path, const std::string& text, bool append) {
    std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    out << text;
  };
  // The reader must give the two lines present at Open, then 3000 short lines and one 20000-byte
  // line added after it was opened.
  std::vector<std::string> expected = {"a", "b"};
  std::string appended;
  for (int i = 0; i < 3000; ++i) {
    expected.push_back("line " + std::to_string(i));
    appended += expected.back() + "\r\n";
  }
  expected.push_back(std::string(20000, 'x'));
  appended += expected.back() + "\r\n";
  write(folder / "small.txt", "a\r\nb\r\n", false);
  LineReader reader;
  ASSERT_TRUE(reader.Open(folder / "small.txt", nullptr));
  // This append happens after Open, so the reader sees more bytes than the file held when it was
  // opened.
  write(folder / "small.txt", appended, true);
  EXPECT_EQ(ReadAll(reader), expected);

  std::string large;
  std::vector<std::string> large_lines;
  // 200000 lines make a file far larger than small.txt, opened with the same reader.
  for (int i = 0; i < 200000; ++i) {
    large_lines.push_back("record " + std::to_string(i));
    large += large_lines.back() + "\r\n";
  }
  write(folder / "large.txt", large, false);
  ASSERT_TRUE(reader.Open(folder / "large.txt", nullptr));
  EXPECT_EQ(ReadAll(reader), large_lines);
  EXPECT_FALSE(reader.Failed());
}

// A line over the limit ends the reading with a message naming the file and
// the line; the lines before it are read, and no line after it.
struct LongLineCase {
  // A label for the failure messages, the input, the limit, and the expected results.
  const char* what;
  std::string text;
  size_t limit;
  std::vector<std::string> lines;  // read before the failure
  std::string where;               // the part of the message that places the line
};

class LongLines : public testing::TestWithParam<LongLineCase> {};

// The file reader and the memory reader must both return the lines before the long one, then
// report failure, be at the end, and say where the line is.
TEST_P(LongLines, FailNamingFileAndLine) {
  const LongLineCase& c = GetParam();
  auto path = std::filesystem::temp_directory_path() / "tovalin_long_line.dat";
  {
    std::ofstream out(path, std::ios::binary);
    out << c.text;
  }
  LineReader file;
  ASSERT_TRUE(file.Open(path, nullptr));
  file.SetMaxLineLength(c.limit);
  LineReader memory;
  memory.OpenMemory(c.text);
  memory.SetMaxLineLength(c.limit);
  for (LineReader* reader : {&file, &memory}) {
    EXPECT_EQ(ReadAll(*reader), c.lines) << c.what;
    EXPECT_TRUE(reader->Failed()) << c.what;
    EXPECT_TRUE(reader->AtEnd()) << c.what;
    EXPECT_NE(
        reader->Error().find(c.where + " is longer than " + std::to_string(c.limit) + " bytes"),
        std::string::npos)
        << reader->Error();
  }
  // Only the file reader's message starts with "Cannot read file" and the path.
  EXPECT_EQ(file.Error().rfind("Cannot read file " + path.string() + ": ", 0), 0u) << file.Error();
  std::filesystem::remove(path);
}

// Case 0 is 100 bytes with a limit of 10 and no line end, so nothing is read; case 2 uses the
// default limit and never returns the "b" after the long line.
INSTANTIATE_TEST_SUITE_P(
    Cases, LongLines,
    testing::Values(
        LongLineCase{"first line, no line end", std::string(100, 'x'), 10, {}, "line 1"},
        LongLineCase{"third line",
                     "ab\r\ncd\r\n" + std::string(11, 'x') + "\r\nz",
                     10,
                     {"ab", "cd"},
                     "line 3"},
        LongLineCase{"longer than a block, with line ends after it",
                     "a\r\n" + std::string(LineReader::kBlockSize * 3, 'x') + "\r\nb\r\n",
                     LineReader::kMaxLineLength,
                     {"a"},
                     "line 2"}),
    [](const testing::TestParamInfo<LongLineCase>& info) {
      return "Case" + std::to_string(info.index);
    });

// The limit is inclusive: two lines of exactly 10 bytes pass a limit of 10.
TEST(LineReader, LineOfExactlyTheLimitIsRead) {
  LineReader reader;
  const std::string text = std::string(10, 'x') + "\r\n" + std::string(10, 'y');
  reader.OpenMemory(text);
  reader.SetMaxLineLength(10);
  EXPECT_EQ(ReadAll(reader),
            (std::vector<std::string>{std::string(10, 'x'), std::string(10, 'y')}));
  EXPECT_FALSE(reader.Failed());
}

// After a Seek the error places the line by its byte offset, 4 here, and not by a line number.
TEST(LineReader, AfterASeekTheLongLineIsPlacedByItsByte) {
  LineReader reader;
  const std::string text = "ab\r\n" + std::string(20, 'x');
  reader.OpenMemory(text);
  reader.SetMaxLineLength(10);
  ASSERT_TRUE(reader.Seek(4));
  std::string_view line;
  EXPECT_FALSE(reader.Next(&line));
  EXPECT_NE(reader.Error().find("the line at byte 4 is longer than 10 bytes"), std::string::npos)
      << reader.Error();
}

// After reading "AA" and "BB", LineStart is 4, where "BB" begins; seeking back there reads "BB"
// again.
TEST(LineReader, SeekContinuesAtALineStart) {
  LineReader reader;
  reader.OpenMemory("AA\r\nBB\r\nCC\r\n");
  std::string_view line;
  ASSERT_TRUE(reader.Next(&line));
  ASSERT_TRUE(reader.Next(&line));
  EXPECT_EQ(reader.LineStart(), 4u);
  ASSERT_TRUE(reader.Seek(4));
  ASSERT_TRUE(reader.Next(&line));
  EXPECT_EQ(line, "BB");
}

// The error begins "Cannot open file" followed by the path as given.
TEST(LineReader, MissingFileNamesThePath) {
  LineReader reader;
  std::string error;
  EXPECT_FALSE(reader.Open("/nonexistent/EN.dat", &error));
  EXPECT_EQ(error.rfind("Cannot open file /nonexistent/EN.dat", 0), 0u) << error;
}

// Trim strips spaces and control bytes such as \x01, \x1f, tab and CR, but keeps byte 0xE9; case
// changes and EqualsNoCase touch only ASCII letters.
TEST(TextRules, TrimAndCaseTouchAsciiOnly) {
  EXPECT_EQ(Trim(std::string_view("\x01 \tab c\x1f \r")), "ab c");
  EXPECT_EQ(Trim(std::string_view(" \xe9 ")), "\xe9");
  EXPECT_EQ(ToUpper("w1aw \xe9z"), "W1AW \xe9Z");
  EXPECT_EQ(ToLower("W1AW \xc9Z"), "w1aw \xc9z");
  EXPECT_TRUE(EqualsNoCase("kb2xyz", "KB2XYZ"));
  EXPECT_FALSE(EqualsNoCase("\xe9", "\xc9"));
}

// Fields are split on '^' and numbered from 1; a number past the last field gives "", and the last
// numbered field takes the rest of the line, carets included ("X^Y").
TEST(CallRecord, FieldsAndCallKey) {
  const std::string line =
      "W1AW^ 123456^SMITH, JOHN^12 MAIN ST^NEWINGTON^CT^06111^45^01/01/2030^WA1XYZ^E";
  EXPECT_EQ(RecordField(line, kFieldCall), "W1AW");
  // The identifier keeps its leading blank; nothing is trimmed.
  EXPECT_EQ(RecordField(line, kFieldIdentifier), " 123456");
  EXPECT_EQ(RecordField(line, kFieldPoBox), "45");
  EXPECT_EQ(RecordField(line, kFieldPrevious), "WA1XYZ");
  EXPECT_EQ(RecordField(line, kFieldClass), "E");
  EXPECT_EQ(RecordField("A^B", 2), "B");
  EXPECT_EQ(RecordField("A^B", 5), "");
  EXPECT_EQ(RecordField("A^^^^^^^^^^X^Y", 11), "X^Y");
  EXPECT_EQ(RecordCall("K1ABC"), "K1ABC");

  // The call key is the letters before the first digit, with their case kept: "KB2XYZ" gives "KB",
  // a call with no digit is kept whole, and one starting with a digit gives "".
  EXPECT_EQ(ExtractCallKey("W1AW"), "W");
  EXPECT_EQ(ExtractCallKey("KB2XYZ"), "KB");
  EXPECT_EQ(ExtractCallKey("AA0A"), "AA");
  EXPECT_EQ(ExtractCallKey("kb2x"), "kb");
  EXPECT_EQ(ExtractCallKey("WAAB"), "WAAB");
  EXPECT_EQ(ExtractCallKey("1ABC"), "");
}

// Lines are key^number; Find ignores case and returns the first match, so "k" finds "K^1" at index
// 1 before "k^99"; "x1" is no number, and the empty key matches "^7".
TEST(PositionIndex, FindsTheFirstKeyIgnoringCase) {
  PositionIndex index;
  index.LoadText("^7\r\nK^1\r\nKA^30\r\nk^99\r\nW^x1\r\n");
  ASSERT_EQ(index.Lines().size(), 5u);
  auto k = index.Find("k");
  ASSERT_TRUE(k);
  EXPECT_EQ(k->index, 1u);
  EXPECT_EQ(k->line_number, 1);
  EXPECT_EQ(index.Find("KA")->line_number, 30);
  EXPECT_FALSE(index.Find("W")->line_number.has_value());
  EXPECT_FALSE(index.Find("N"));
  EXPECT_EQ(index.Find("")->line_number, 7);
}

// resize_file makes a 2 GiB sparse file; LoadFile refuses anything over 16777216 bytes and also
// clears the "W^5" loaded before it.
TEST(PositionIndex, AFileLargerThanAnyIndexIsNotLoaded) {
  auto path = std::filesystem::temp_directory_path() / "tovalin_huge_recpos.dat";
  {
    std::ofstream out(path, std::ios::binary);
    out << "K^1\r\n";
  }
  std::filesystem::resize_file(path, uint64_t{2} << 30);  // sparse: no disk space
  PositionIndex index;
  index.LoadText("W^5\r\n");
  std::string error;
  EXPECT_FALSE(index.LoadFile(path, &error));
  EXPECT_TRUE(index.Empty());
  EXPECT_EQ(error, "Cannot read file " + path.string() +
                       ": it holds 2147483648 bytes, more than the 16777216 of any index; the "
                       "file is damaged or of another kind");
  std::filesystem::resize_file(path, 5);
  EXPECT_TRUE(index.LoadFile(path, &error));
  EXPECT_EQ(index.Lines(), std::vector<std::string>{"K^1"});
  std::filesystem::remove(path);
}

// WriteLine ends each line with CR LF, an empty line included; FailWritesAfter(3) makes writes
// fail after three bytes, and Close reports the failure with the path.
TEST(FileWriter, WritesCrLfAndReportsInjectedFullDisk) {
  auto path = std::filesystem::temp_directory_path() / "tovalin_writer.txt";
  FileWriter writer;
  ASSERT_TRUE(writer.Open(path, nullptr));
  writer.WriteLine("A^B");
  writer.WriteLine("");
  std::string error;
  ASSERT_TRUE(writer.Close(&error)) << error;
  std::string text;
  ASSERT_TRUE(ReadWholeFile(path, &text, nullptr));
  EXPECT_EQ(text, "A^B\r\n\r\n");

  FileWriter::FailWritesAfter(3);
  ASSERT_TRUE(writer.Open(path, nullptr));
  writer.WriteLine("ABCDEF");
  EXPECT_FALSE(writer.Close(&error));
  // The failure setting is cleared again so later writes in the run are not affected.
  FileWriter::FailWritesAfter(std::nullopt);
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  EXPECT_NE(error.find(path.string()), std::string::npos) << error;
  std::filesystem::remove(path);
}

// A database counts as built only once its file holds ten bytes or more: a missing file and a
// 9-byte file do not count.
TEST(ProgramFolder, DatabasePresenceNeedsTenBytes) {
  auto dir = std::filesystem::temp_directory_path() / "tovalin_presence";
  std::filesystem::create_directories(dir);
  auto db = dir / "Tovalmaster.dat";
  std::filesystem::remove(db);
  EXPECT_FALSE(IsDatabaseBuilt(db));
  { std::ofstream(db, std::ios::binary) << "123456789"; }
  EXPECT_FALSE(IsDatabaseBuilt(db));
  { std::ofstream(db, std::ios::binary) << "1234567890"; }
  EXPECT_TRUE(IsDatabaseBuilt(db));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tovalin
