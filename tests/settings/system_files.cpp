// system/parm.dat and system/names.dat.
#include "settings/system_files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/file_writer.h"
#include "tests/temp_folder.h"

namespace tovalin {
namespace {

namespace fs = std::filesystem;

// An unopenable file reads as "<missing>", so it can never pass for an empty file in a comparison.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Binary mode with truncation writes the bytes exactly, CR LF included, over any earlier content.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

struct ParmCase {
  const char* name;
  std::optional<std::string> content;  // nothing: no file
  ParmSettings::Status status;
  std::string flags;
  int32_t record_count;
  // The error text holds "%s" because the temporary path is known only once the test runs.
  std::string error;  // "%s" stands for the file's path
};

class ParmLoad : public testing::TestWithParam<ParmCase> {};

// The file is written only when the case has content, so a nullopt case tests a missing file.
TEST_P(ParmLoad, FlagsCountAndError) {
  const ParmCase& c = GetParam();
  testing_support::TempFolder dir;
  const fs::path path = dir.path() / "parm.dat";
  if (c.content) WriteBytes(path, *c.content);
  const ParmSettings parm = LoadParmFile(path);
  EXPECT_EQ(parm.status, c.status);
  EXPECT_EQ(parm.flags, c.flags);
  EXPECT_EQ(parm.record_count, c.record_count);
  std::string error = c.error;
  if (const size_t at = error.find("%s"); at != std::string::npos)
    error.replace(at, 2, path.string());
  EXPECT_EQ(parm.error, error);
}

using S = ParmSettings::Status;

// The first line is kept whole as the flags, and the second is the record count. LF line ends and
// a missing final line end are accepted. A bad or missing count gives kBadRecordCount, a count of
// 0 and a message quoting the text, and the flags are still read. An empty or missing file leaves
// the flags at "0".
INSTANTIATE_TEST_SUITE_P(
    Cases, ParmLoad,
    testing::Values(
        ParmCase{"ExpandDown", "1\r\n1234567\r\n", S::kOk, "1", 1234567, ""},
        ParmCase{"FurtherFlagCharactersKept", "0x9 z\r\n5\r\n", S::kOk, "0x9 z", 5, ""},
        ParmCase{"LineFeedsNoFinalLineEnd", "1\n42", S::kOk, "1", 42, ""},
        ParmCase{"CountNotANumber", "1\r\n12a\r\n", S::kBadRecordCount, "1", 0,
                 "'12a' is not a valid integer value"},
        ParmCase{"CountMissing", "1\r\n", S::kBadRecordCount, "1", 0,
                 "'' is not a valid integer value"},
        ParmCase{"EmptyFile", "", S::kBadRecordCount, "0", 0, "'' is not a valid integer value"},
        ParmCase{"MissingFile", std::nullopt, S::kCannotOpen, "0", 0, "Cannot open file %s"}),
    [](const testing::TestParamInfo<ParmCase>& info) { return info.param.name; });

struct ExpandCase {
  const char* name;
  std::string flags;
  bool was_down;
  bool expand;
  std::string written;
};

class ExpandFlags : public testing::TestWithParam<ExpandCase> {};

// ExpandFlag is true only for a leading '1' among these cases. WithExpandFlag sets the first
// character to '1' or '0' and keeps the rest, so "x" becomes "1" and empty flags become "0".
TEST_P(ExpandFlags, ReadAndWritten) {
  const ExpandCase& c = GetParam();
  EXPECT_EQ(ExpandFlag(c.flags), c.was_down);
  EXPECT_EQ(WithExpandFlag(c.flags, c.expand), c.written);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpandFlags,
                         testing::Values(ExpandCase{"UpRestKept", "1abc", true, false, "0abc"},
                                         ExpandCase{"DownRestKept", "0 9", false, true, "1 9"},
                                         ExpandCase{"OtherFirstCharacter", "x", false, true, "1"},
                                         ExpandCase{"EmptyFlags", "", false, false, "0"}),
                         [](const testing::TestParamInfo<ExpandCase>& info) {
                           return info.param.name;
                         });

// Open with "1abc", close with "Expand" up: only the first character changes.
TEST(ParmSave, CloseRewritesTheFirstCharacterOnly) {
  // Saving writes the flags line and the count line, each ended by CR LF. Only the flag's first
  // character differs from the bytes that were loaded.
  testing_support::TempFolder dir;
  const fs::path path = dir.path() / "parm.dat";
  WriteBytes(path, "1abc\r\n77\r\n");
  const ParmSettings parm = LoadParmFile(path);
  EXPECT_TRUE(ExpandFlag(parm.flags));
  std::string error;
  ASSERT_TRUE(SaveParmFile(path, WithExpandFlag(parm.flags, false), parm.record_count, &error))
      << error;
  EXPECT_EQ(ReadBytes(path), "0abc\r\n77\r\n");
  EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
}

// In a missing folder the save reports "Cannot create file" and creates nothing.
TEST(ParmSave, Failures) {
  testing_support::TempFolder dir;
  const fs::path missing = dir.path() / "system" / "parm.dat";
  std::string error;
  EXPECT_FALSE(SaveParmFile(missing, "1", 5, &error));
  EXPECT_EQ(error, "Cannot create file " + missing.string());
  EXPECT_FALSE(fs::exists(missing));

  // A write that fails part way leaves the old file whole.
  const fs::path path = dir.path() / "parm.dat";
  WriteBytes(path, "0\r\n12\r\n");
  // Failing after 3 stops the save part way. The same error is reported, and the old bytes must
  // still be there.
  FileWriter::FailWritesAfter(3);
  const bool saved = SaveParmFile(path, "1", 123456, &error);
  FileWriter::FailWritesAfter(std::nullopt);
  EXPECT_FALSE(saved);
  EXPECT_EQ(error, "Cannot create file " + path.string());
  EXPECT_EQ(ReadBytes(path), "0\r\n12\r\n");
}

// The vector starts non-empty to show that a failed load clears it. Lines split at CR LF, an empty
// line stays as an empty name, and a last line without a line end is still read.
TEST(NamesFile, Load) {
  testing_support::TempFolder dir;
  const fs::path path = dir.path() / "names.dat";
  std::vector<std::string> names{"stale"};
  std::string error;
  EXPECT_FALSE(LoadNamesFile(path, &names, &error));
  EXPECT_EQ(error, "Cannot open file " + path.string());
  EXPECT_TRUE(names.empty());

  WriteBytes(path, "AARON\r\nABE\r\n\r\nZEKE");
  ASSERT_TRUE(LoadNamesFile(path, &names, &error));
  EXPECT_EQ(names, (std::vector<std::string>{"AARON", "ABE", "", "ZEKE"}));
}

// The names list that ships with the program: one name a line, CR LF, no
// duplicates, letters and inner hyphens only (a picked name becomes a criterion).
TEST(NamesFile, ShippedList) {
  // The shipped list is found two folders above the TOVALIN_TEST_DATA path, under app/system.
  const std::string bytes = ReadBytes(fs::path(TOVALIN_TEST_DATA).parent_path().parent_path() /
                                      "app" / "system" / "names.dat");
  // At least two bytes are needed before checking that the file ends in CR LF.
  ASSERT_GE(bytes.size(), 2u);
  ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  std::vector<std::string> lines;
  size_t start = 0;
  // Each LF ends a line. end > start keeps end - 1 inside the current line, so a bare LF fails
  // instead of reading the previous line's byte. The CR is cut from the stored line.
  for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
    ASSERT_TRUE(end > start && bytes[end - 1] == '\r') << "a line ending without CR at " << end;
    lines.push_back(bytes.substr(start, end - 1 - start));
  }
  EXPECT_GT(lines.size(), 300u);
  std::set<std::string> seen;
  // Each line is copied and upper-cased before the checks, so names that differ only in case count
  // as duplicates. A hyphen may appear only inside a name, never at either end.
  for (std::string line : lines) {
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_FALSE(line.empty()) << "empty line";
    for (const char c : line) EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == '-') << line;
    EXPECT_TRUE(line.front() != '-' && line.back() != '-') << line;
    EXPECT_TRUE(seen.insert(line).second) << "twice: " << line;
  }
}

}  // namespace
}  // namespace tovalin
