// The sections-and-keys reader and writer of the placement store.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "app/ini_file.h"
#include "core/base/file_writer.h"

using namespace tovalin;

namespace {
// The fallback handed to ReadString in these tests; a row that expects it says that the lookup
// found no such key in that section.
const char* kDefault = "<default>";
}

// Tests IniFile from both sides: Parse followed by ReadString or ReadInteger, the free
// ParseInteger, in-place WriteString with Text, and Load and Save against real files.
class IniFileTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives the raw text that is parsed, the section and key that are asked for, and the
  // bytes that should come back, or kDefault when nothing is found.
  void read_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("plain") << QByteArray("[Form1]\r\nTop=5\r\n") << "Form1"
                           << "Top" << QByteArray("5");
    // Section and key names match without regard to case: "[form1]" and "EDIT1.TEXT" are found by
    // "Form1" and "Edit1.Text".
    QTest::newRow("section and key without case")
        << QByteArray("[form1]\r\nEDIT1.TEXT=w1aw\r\n") << "Form1"
        << "Edit1.Text" << QByteArray("w1aw");
    // Blanks and tabs are trimmed around the section name, the key and the value, but the blank
    // inside "v w" stays.
    QTest::newRow("blanks around key and value")
        << QByteArray("[ S ]\r\n\t key \t=  v w \t\r\n") << "S"
        << "key" << QByteArray("v w");
    QTest::newRow("quotes keep blanks") << QByteArray("[S]\r\nk=\"  v \"\r\n") << "S"
                                        << "k" << QByteArray("  v ");
    // Only the outermost pair of quotes is removed, so `""x""` reads back as `"x"`.
    QTest::newRow("one pair of quotes removed") << QByteArray("[S]\r\nk=\"\"x\"\"\r\n") << "S"
                                                << "k" << QByteArray("\"x\"");
    // A single quote is not a pair, so it stays as the value.
    QTest::newRow("lone quote kept") << QByteArray("[S]\r\nk=\"\r\n") << "S"
                                     << "k" << QByteArray("\"");
    // The line is split at its first equals sign only, so the value keeps the later "=".
    QTest::newRow("equals sign in value") << QByteArray("[S]\r\nk=a=b\r\n") << "S"
                                          << "k" << QByteArray("a=b");
    QTest::newRow("empty value is not absent") << QByteArray("[S]\r\nk=\r\n") << "S"
                                               << "k" << QByteArray("");
    QTest::newRow("first key wins") << QByteArray("[S]\r\nk=1\r\nK=2\r\n") << "S"
                                    << "k" << QByteArray("1");
    // The second "[s]" is the same section in other case; its k is never reached because the first
    // match wins.
    QTest::newRow("first section wins")
        << QByteArray("[S]\r\nk=1\r\n[T]\r\nk=3\r\n[s]\r\nk=2\r\n") << "S"
        << "k" << QByteArray("1");
    QTest::newRow("other section") << QByteArray("[T]\r\nk=1\r\n[S]\r\nj=2\r\n") << "S"
                                   << "k" << QByteArray(kDefault);
    // A key that comes before any section header belongs to no section and is not found under S.
    QTest::newRow("key before any section") << QByteArray("k=1\r\n[S]\r\n") << "S"
                                            << "k" << QByteArray(kDefault);
    QTest::newRow("comment is not a key") << QByteArray("[S]\r\n;k=1\r\n") << "S"
                                          << "k" << QByteArray(kDefault);
    QTest::newRow("missing section") << QByteArray("") << "S"
                                     << "k" << QByteArray(kDefault);
    // A lone CR and a lone LF each end a line, so "[S]\rk=1\nj=2" holds three lines, and the last
    // one has no line break at all.
    QTest::newRow("lone CR and LF") << QByteArray("[S]\rk=1\nj=2") << "S"
                                    << "j" << QByteArray("2");
    // A section header without its closing bracket still opens section S.
    QTest::newRow("unclosed section name") << QByteArray("[S\r\nk=1\r\n") << "S"
                                           << "k" << QByteArray("1");
    // The explicit length of 16 keeps the zero byte inside the array; everything after it is
    // ignored, so j is not found.
    QTest::newRow("byte 0 ends the text") << QByteArray("[S]\r\nk=1\0\r\nj=2\r\n", 16) << "S"
                                          << "j" << QByteArray(kDefault);
    // Bytes above 127 and control bytes pass through unchanged, with no text decoding.
    QTest::newRow("8-bit bytes kept") << QByteArray("[S]\r\nk=\xE9\xFF\x01z\r\n") << "S"
                                      << "k" << QByteArray("\xE9\xFF\x01z");
    // A 3000-byte value reads back as only its first 2047 bytes.
    QTest::newRow("value cut to 2047") << "[S]\r\nk=" + QByteArray(3000, 'v') + "\r\n"
                                       << "S"
                                       << "k" << QByteArray(2047, 'v');
  }
  void read() {
    QFETCH(QByteArray, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QByteArray, value);
    IniFile ini;
    ini.Parse(text.toStdString());
    QCOMPARE(QByteArray::fromStdString(
                 ini.ReadString(section.toStdString(), key.toStdString(), kDefault)),
             value);
  }

  // Each value is stored as k under [S]; an expected -1 means that ReadInteger rejected the text
  // and returned its default. "$1F" is 31 and "0x10" is 16. "2147483648" is one past the 32-bit
  // maximum and is refused, while "-2147483648" is accepted.
  void readInteger_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << QByteArray("121") << 121;
    QTest::newRow("negative") << QByteArray("-8") << -8;
    QTest::newRow("hexadecimal") << QByteArray("$1F") << 31;
    QTest::newRow("0x hexadecimal") << QByteArray("0x10") << 16;
    QTest::newRow("empty") << QByteArray("") << -1;
    QTest::newRow("fraction") << QByteArray("1.5") << -1;
    QTest::newRow("trailing letters") << QByteArray("12ab") << -1;
    QTest::newRow("too large") << QByteArray("2147483648") << -1;
    QTest::newRow("smallest") << QByteArray("-2147483648") << INT32_MIN;
  }
  // Also checks that an absent key yields the default, independently of the row.
  void readInteger() {
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    IniFile ini;
    ini.Parse(("[S]\r\nk=" + value + "\r\n").toStdString());
    QCOMPARE(ini.ReadInteger("S", "k", -1), expected);
    QCOMPARE(ini.ReadInteger("S", "absent", -1), -1);
  }

  // Rows with ok false leave the value column unused. Leading blanks are allowed but a trailing
  // one is not. Eight hex digits are taken as a 32-bit pattern, so "$FFFFFFFF" gives -1, and a
  // ninth digit is refused.
  void parseInteger_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plus sign") << QByteArray("+7") << true << 7;
    QTest::newRow("leading blanks") << QByteArray(" \t42") << true << 42;
    QTest::newRow("trailing blank") << QByteArray("42 ") << false << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0;
    QTest::newRow("dollar only") << QByteArray("$") << false << 0;
    QTest::newRow("eight hex digits wrap") << QByteArray("$FFFFFFFF") << true << -1;
    QTest::newRow("nine hex digits") << QByteArray("$100000000") << false << 0;
    QTest::newRow("largest") << QByteArray("2147483647") << true << INT32_MAX;
    QTest::newRow("long digits") << QByteArray("99999999999999999999999") << false << 0;
  }
  void parseInteger() {
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // got is compared only when parsing succeeds, since the rows say nothing about it on failure.
    int32_t got = 0;
    QCOMPARE(ParseInteger(text.toStdString(), &got), ok);
    if (ok) QCOMPARE(got, value);
  }

  // Writing keeps every other line as it was and puts new keys at the end of
  // their section, before the blank line that separates it from the next.
  void writeInPlace() {
    IniFile ini;
    // The text mixes a comment, a line with blanks around "=", a line with no "=", blank
    // separators, and a last line without a line break.
    ini.Parse(
        "; comment\r\n[A]\r\nx = 1\r\n  odd "
        "line\r\n\r\n[Form1]\r\nTop=1\r\nLeft=2\r\n\r\n[B]\r\ny=3");
    // Matched without regard to case; the rewritten line takes the caller's spelling, becoming
    // "LEFT=20".
    QVERIFY(ini.WriteString("form1", "LEFT", "20"));
    QVERIFY(ini.WriteString("Form1", "Width", "30"));
    QVERIFY(ini.WriteString("A", "z", "9"));
    // A section that does not exist is appended at the end of the text.
    QVERIFY(ini.WriteString("New", "k", "v"));
    // The old last line "y=3" had no line break; it comes back as "y=-4\r\n", so the new section
    // starts on its own line.
    ini.WriteInteger("B", "y", -4);
    QCOMPARE(QByteArray::fromStdString(ini.Text()),
             QByteArray("; comment\r\n[A]\r\nx = 1\r\n  odd line\r\nz=9\r\n\r\n[Form1]\r\nTop=1\r\n"
                        "LEFT=20\r\nWidth=30\r\n\r\n[B]\r\ny=-4\r\n[New]\r\nk=v\r\n"));
  }

  // Values that reading would alter (edge blanks, quotes, brackets, "=", ";") must still read back
  // as written. Each CR and LF becomes a blank, so "a\r\n[Evil]\r\nb" gives "a  [Evil]  b" and no
  // new section.
  void writtenValuesReadBack_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("readBack");
    QTest::newRow("plain") << QByteArray("W1AW") << QByteArray("W1AW");
    QTest::newRow("leading and trailing blanks") << QByteArray("  a b\t") << QByteArray("  a b\t");
    QTest::newRow("quoted") << QByteArray("\"q\"") << QByteArray("\"q\"");
    QTest::newRow("brackets and equals") << QByteArray("[x]=;") << QByteArray("[x]=;");
    QTest::newRow("line breaks become blanks")
        << QByteArray("a\r\n[Evil]\r\nb") << QByteArray("a  [Evil]  b");
    QTest::newRow("byte 0 becomes a blank") << QByteArray("a\0b", 3) << QByteArray("a b");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
  }
  // Besides the value, checks that the neighbouring key "after" is untouched and that S is still
  // the only section, so no written value could open a section.
  void writtenValuesReadBack() {
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, readBack);
    IniFile ini;
    ini.Parse("[S]\r\nafter=1\r\n");
    QVERIFY(ini.WriteString("S", "k", value.toStdString()));
    IniFile again;
    again.Parse(ini.Text());
    QCOMPARE(QByteArray::fromStdString(again.ReadString("S", "k", kDefault)), readBack);
    QCOMPARE(again.ReadString("S", "after"), std::string("1"));
    QCOMPARE(again.Sections(), std::vector<std::string>{"S"});
  }

  // Names that could not be read back as the same section or key once written.
  void badNamesRefused_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("empty section") << QByteArray("") << QByteArray("k");
    QTest::newRow("bracket in section") << QByteArray("a]b") << QByteArray("k");
    QTest::newRow("line break in section") << QByteArray("a\nb") << QByteArray("k");
    QTest::newRow("blank around section") << QByteArray(" S") << QByteArray("k");
    QTest::newRow("empty key") << QByteArray("S") << QByteArray("");
    QTest::newRow("equals in key") << QByteArray("S") << QByteArray("a=b");
    QTest::newRow("key like a section") << QByteArray("S") << QByteArray("[k");
    QTest::newRow("key like a comment") << QByteArray("S") << QByteArray(";k");
    QTest::newRow("blank around key") << QByteArray("S") << QByteArray("k ");
  }
  // A refused write returns false and leaves the text byte for byte as it was.
  void badNamesRefused() {
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    IniFile ini;
    ini.Parse("[S]\r\nk=1\r\n");
    std::string before = ini.Text();
    QVERIFY(!ini.WriteString(section.toStdString(), key.toStdString(), "v"));
    QCOMPARE(ini.Text(), before);
  }

  // Loading a missing file returns false but leaves an empty, usable store. Saving writes CRLF
  // lines and leaves no ".tmp" file beside the target.
  void loadAndSave() {
    QTemporaryDir dir;
    std::string path = dir.filePath("Tovalin.ini").toStdString();
    IniFile ini;
    QVERIFY(!ini.Load(path));
    QCOMPARE(ini.ReadString("S", "k", "d"), std::string("d"));
    QVERIFY(ini.WriteString("S", "k", "v"));
    std::string error;
    QVERIFY(ini.Save(path, &error));
    IniFile again;
    QVERIFY(again.Load(path));
    QCOMPARE(again.Text(), std::string("[S]\r\nk=v\r\n"));
    QVERIFY(!QFile::exists(QString::fromStdString(path + ".tmp")));
  }

  // First a save into a folder that does not exist, then a save that fails partway through over an
  // existing file.
  void saveFailures() {
    QTemporaryDir dir;
    std::string missing = dir.filePath("no-folder/Tovalin.ini").toStdString();
    IniFile ini;
    ini.Parse("[S]\r\nk=new value\r\n");
    std::string error;
    QVERIFY(!ini.Save(missing, &error));
    QCOMPARE(error, "Unable to write to " + missing);

    // A disk that fills up during the write leaves the previous file whole.
    std::string path = dir.filePath("Tovalin.ini").toStdString();
    IniFile old;
    old.Parse("[S]\r\nk=old\r\n");
    QVERIFY(old.Save(path, &error));
    // Reset right after the save and before any check, so a failing QVERIFY cannot leave writes
    // failing for later tests.
    FileWriter::FailWritesAfter(5);
    bool saved = ini.Save(path, &error);
    FileWriter::FailWritesAfter(std::nullopt);
    QVERIFY(!saved);
    QCOMPARE(error, "Unable to write to " + path);
    IniFile again;
    // The earlier "old" value reads back, so the failed save did not touch the existing file and
    // cleared away its ".tmp".
    QVERIFY(again.Load(path));
    QCOMPARE(again.ReadString("S", "k"), std::string("old"));
    QVERIFY(!QFile::exists(QString::fromStdString(path + ".tmp")));
  }
};

// Needs no QApplication, because only files and strings are exercised.
QTEST_APPLESS_MAIN(IniFileTest)
#include "ini_file.moc"
