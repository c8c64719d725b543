// The sections-and-keys reader and writer of the placement store.
#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/base/file_writer.h"
#include "tests/temp_folder.h"

namespace tovalin {
namespace {

using namespace std::string_literals;

// The sentinel default tells an absent key apart from a key whose value is empty.
const std::string kDefault = "<default>";

struct ReadCase {
  const char* name;
  std::string text;
  std::string section;
  std::string key;
  std::string value;  // kDefault when the key is absent
};

class IniRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, ValueOfTheKey) {
  const ReadCase& c = GetParam();
  IniFile ini;
  ini.Parse(c.text);
  EXPECT_EQ(ini.ReadString(c.section, c.key, kDefault), c.value);
}

// Section and key names match without regard to case. Blanks and tabs are trimmed around names and
// values, and one pair of enclosing quotes is then removed, keeping the blanks inside. The value
// runs from the first '=' on. The first matching section and key win. Lines before any section and
// lines starting with ';' are not keys. A lone CR or LF ends a line, an unclosed '[' still names a
// section, byte zero ends the text, bytes above 127 are kept, and a value is cut to 2047 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    testing::Values(
        ReadCase{"Plain", "[Form1]\r\nTop=5\r\n", "Form1", "Top", "5"},
        ReadCase{"SectionAndKeyWithoutCase", "[form1]\r\nEDIT1.TEXT=w1aw\r\n", "Form1",
                 "Edit1.Text", "w1aw"},
        ReadCase{"BlanksAroundKeyAndValue", "[ S ]\r\n\t key \t=  v w \t\r\n", "S", "key", "v w"},
        ReadCase{"QuotesKeepBlanks", "[S]\r\nk=\"  v \"\r\n", "S", "k", "  v "},
        ReadCase{"OnePairOfQuotesRemoved", "[S]\r\nk=\"\"x\"\"\r\n", "S", "k", "\"x\""},
        ReadCase{"LoneQuoteKept", "[S]\r\nk=\"\r\n", "S", "k", "\""},
        ReadCase{"EqualsSignInValue", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
        ReadCase{"EmptyValueIsNotAbsent", "[S]\r\nk=\r\n", "S", "k", ""},
        ReadCase{"FirstKeyWins", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", "1"},
        ReadCase{"FirstSectionWins", "[S]\r\nk=1\r\n[T]\r\nk=3\r\n[s]\r\nk=2\r\n", "S", "k", "1"},
        ReadCase{"OtherSection", "[T]\r\nk=1\r\n[S]\r\nj=2\r\n", "S", "k", kDefault},
        ReadCase{"KeyBeforeAnySection", "k=1\r\n[S]\r\n", "S", "k", kDefault},
        ReadCase{"CommentIsNotAKey", "[S]\r\n;k=1\r\n", "S", "k", kDefault},
        ReadCase{"MissingSection", "", "S", "k", kDefault},
        ReadCase{"LoneCrAndLf", "[S]\rk=1\nj=2", "S", "j", "2"},
        ReadCase{"UnclosedSectionName", "[S\r\nk=1\r\n", "S", "k", "1"},
        ReadCase{"ByteZeroEndsTheText", "[S]\r\nk=1\0\r\nj=2\r\n"s, "S", "j", kDefault},
        ReadCase{"EightBitBytesKept", "[S]\r\nk=\xE9\xFF\x01z\r\n", "S", "k", "\xE9\xFF\x01z"},
        ReadCase{"ValueCutTo2047", "[S]\r\nk=" + std::string(3000, 'v') + "\r\n", "S", "k",
                 std::string(2047, 'v')}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// parsed is what ParseInteger gives for the raw text; read is what ReadInteger returns when a key
// holds that text.
struct IntegerCase {
  const char* name;
  std::string text;
  std::optional<int32_t> parsed;  // nothing: not a whole number of 32 bits
  int32_t read;                   // ReadInteger of a key holding the text, default -99
};

class IniInteger : public testing::TestWithParam<IntegerCase> {};

// ParseInteger reports whether the text is a whole 32-bit number, and its output is compared only
// on success. An absent key must give the default back.
TEST_P(IniInteger, ParsedAndRead) {
  const IntegerCase& c = GetParam();
  int32_t got = 0;
  EXPECT_EQ(ParseInteger(c.text, &got), c.parsed.has_value());
  if (c.parsed) {
    EXPECT_EQ(got, *c.parsed);
  }
  IniFile ini;
  ini.Parse("[S]\r\nk=" + c.text + "\r\n");
  EXPECT_EQ(ini.ReadInteger("S", "k", -99), c.read);
  EXPECT_EQ(ini.ReadInteger("S", "absent", -99), -99);
}

// Leading blanks, a sign, and "$" or "0x" hex are accepted. "42 " fails a direct parse but reads
// as 42 because the stored value is trimmed first. Hex wraps into the signed range, so $FFFFFFFF
// gives -1, but nine hex digits are refused. A decimal one past INT32_MAX, or any failure, falls
// back to -99.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniInteger,
    testing::Values(IntegerCase{"Decimal", "121", 121, 121}, IntegerCase{"Negative", "-8", -8, -8},
                    IntegerCase{"PlusSign", "+7", 7, 7}, IntegerCase{"Hexadecimal", "$1F", 31, 31},
                    IntegerCase{"ZeroXHexadecimal", "0x10", 16, 16},
                    IntegerCase{"LeadingBlanks", " \t42", 42, 42},
                    // The store trims a value before it converts it.
                    IntegerCase{"TrailingBlank", "42 ", std::nullopt, 42},
                    IntegerCase{"Empty", "", std::nullopt, -99},
                    IntegerCase{"Fraction", "1.5", std::nullopt, -99},
                    IntegerCase{"TrailingLetters", "12ab", std::nullopt, -99},
                    IntegerCase{"SignOnly", "-", std::nullopt, -99},
                    IntegerCase{"DollarOnly", "$", std::nullopt, -99},
                    IntegerCase{"EightHexDigitsWrap", "$FFFFFFFF", -1, -1},
                    IntegerCase{"NineHexDigits", "$100000000", std::nullopt, -99},
                    IntegerCase{"Largest", "2147483647", INT32_MAX, INT32_MAX},
                    IntegerCase{"TooLarge", "2147483648", std::nullopt, -99},
                    IntegerCase{"Smallest", "-2147483648", INT32_MIN, INT32_MIN},
                    IntegerCase{"LongDigits", "99999999999999999999999", std::nullopt, -99}),
    [](const testing::TestParamInfo<IntegerCase>& info) { return info.param.name; });

// Writing keeps every other line as it was and puts new keys at the end of
// their section, before the blank line that separates it from the next.
TEST(IniWrite, InPlace) {
  // The "[B]" section ends the text without a line end, and the expected output shows "y=-4\r\n"
  // before the appended "[New]" section. The comment line, the blanks in "x = 1" and the odd line
  // all survive unchanged.
  IniFile ini;
  ini.Parse(
      "; comment\r\n[A]\r\nx = 1\r\n  odd line\r\n\r\n[Form1]\r\nTop=1\r\nLeft=2\r\n\r\n[B]\r\n"
      "y=3");
  // The key matches "Left" without regard to case, but the rewritten line carries the caller's
  // spelling "LEFT".
  EXPECT_TRUE(ini.WriteString("form1", "LEFT", "20"));
  EXPECT_TRUE(ini.WriteString("Form1", "Width", "30"));
  EXPECT_TRUE(ini.WriteString("A", "z", "9"));
  EXPECT_TRUE(ini.WriteString("New", "k", "v"));
  // WriteInteger stores the decimal form, so -4 becomes "y=-4".
  ini.WriteInteger("B", "y", -4);
  EXPECT_EQ(ini.Text(),
            "; comment\r\n[A]\r\nx = 1\r\n  odd line\r\nz=9\r\n\r\n[Form1]\r\nTop=1\r\n"
            "LEFT=20\r\nWidth=30\r\n\r\n[B]\r\ny=-4\r\n[New]\r\nk=v\r\n");
}

struct WrittenCase {
  const char* name;
  std::string value;
  std::string read_back;
};

class IniWritten : public testing::TestWithParam<WrittenCase> {};

// Writing and then parsing afresh must give the value back, must not disturb the following key,
// and must not create any section beyond S.
TEST_P(IniWritten, ReadsBackAfterParsingTheText) {
  const WrittenCase& c = GetParam();
  IniFile ini;
  ini.Parse("[S]\r\nafter=1\r\n");
  ASSERT_TRUE(ini.WriteString("S", "k", c.value));
  IniFile again;
  again.Parse(ini.Text());
  EXPECT_EQ(again.ReadString("S", "k", kDefault), c.read_back);
  EXPECT_EQ(again.ReadString("S", "after"), "1");
  EXPECT_EQ(again.Sections(), std::vector<std::string>{"S"});
}

// Blanks and quotes that reading would trim or strip must come back unchanged. CR, LF and byte
// zero each become one blank, so "a\r\n[Evil]\r\nb" reads as "a  [Evil]  b", with two blanks per
// CR LF, and starts no section.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWritten,
    testing::Values(WrittenCase{"Plain", "W1AW", "W1AW"},
                    WrittenCase{"LeadingAndTrailingBlanks", "  a b\t", "  a b\t"},
                    WrittenCase{"Quoted", "\"q\"", "\"q\""},
                    WrittenCase{"BracketsAndEquals", "[x]=;", "[x]=;"},
                    WrittenCase{"LineBreaksBecomeBlanks", "a\r\n[Evil]\r\nb", "a  [Evil]  b"},
                    WrittenCase{"ByteZeroBecomesABlank", "a\0b"s, "a b"},
                    WrittenCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<WrittenCase>& info) { return info.param.name; });

struct NameCase {
  const char* name;
  std::string section;
  std::string key;
};

class IniBadNames : public testing::TestWithParam<NameCase> {};

// A refused write returns false and leaves the text byte for byte as it was.
TEST_P(IniBadNames, RefusedWithoutAChange) {
  const NameCase& c = GetParam();
  IniFile ini;
  ini.Parse("[S]\r\nk=1\r\n");
  const std::string before = ini.Text();
  EXPECT_FALSE(ini.WriteString(c.section, c.key, "v"));
  EXPECT_EQ(ini.Text(), before);
}

// Each name here is one that the reader would not find again: empty, holding ']' or a line break,
// or with blanks around it. For keys, '=' inside, or a leading '[' or ';', is also refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniBadNames,
    testing::Values(NameCase{"EmptySection", "", "k"}, NameCase{"BracketInSection", "a]b", "k"},
                    NameCase{"LineBreakInSection", "a\nb", "k"},
                    NameCase{"BlankAroundSection", " S", "k"}, NameCase{"EmptyKey", "S", ""},
                    NameCase{"EqualsInKey", "S", "a=b"}, NameCase{"KeyLikeASection", "S", "[k"},
                    NameCase{"KeyLikeAComment", "S", ";k"}, NameCase{"BlankAroundKey", "S", "k "}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// Loading a missing file returns false, and reads then give their defaults. After a save and
// reload the text is exactly "[S]\r\nk=v\r\n", and no "Tovalin.ini.tmp" is left beside it.
TEST(IniFileOnDisk, LoadAndSave) {
  testing_support::TempFolder dir;
  const std::filesystem::path path = dir.path() / "Tovalin.ini";
  IniFile ini;
  EXPECT_FALSE(ini.Load(path));
  EXPECT_EQ(ini.ReadString("S", "k", "d"), "d");
  ASSERT_TRUE(ini.WriteString("S", "k", "v"));
  std::string error;
  ASSERT_TRUE(ini.Save(path, &error)) << error;
  IniFile again;
  ASSERT_TRUE(again.Load(path));
  EXPECT_EQ(again.Text(), "[S]\r\nk=v\r\n");
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
}

// A path in a missing folder fails with "Unable to write to" and the path.
TEST(IniFileOnDisk, SaveFailures) {
  testing_support::TempFolder dir;
  const std::filesystem::path missing = dir.path() / "no-folder" / "Tovalin.ini";
  IniFile ini;
  ini.Parse("[S]\r\nk=new value\r\n");
  std::string error;
  EXPECT_FALSE(ini.Save(missing, &error));
  EXPECT_EQ(error, "Unable to write to " + missing.string());

  // A disk that fills up during the write leaves the previous file whole.
  const std::filesystem::path path = dir.path() / "Tovalin.ini";
  IniFile old;
  old.Parse("[S]\r\nk=old\r\n");
  ASSERT_TRUE(old.Save(path, &error));
  // FileWriter is told to fail once 5 has been written, which simulates a disk that fills part way
  // through the save.
  FileWriter::FailWritesAfter(5);
  const bool saved = ini.Save(path, &error);
  // The failure injection is cleared straight after the save, before any assertion, so that later
  // saves and tests write normally.
  FileWriter::FailWritesAfter(std::nullopt);
  EXPECT_FALSE(saved);
  EXPECT_EQ(error, "Unable to write to " + path.string());
  IniFile again;
  ASSERT_TRUE(again.Load(path));
  EXPECT_EQ(again.ReadString("S", "k"), "old");
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
}

}  // namespace
}  // namespace tovalin
