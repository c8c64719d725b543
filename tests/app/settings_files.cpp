// system/parm.dat and system/names.dat.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "app/settings_files.h"
#include "core/base/file_writer.h"

using namespace tovalin;

// Declaring the enum as a metatype lets QTest::addColumn and QFETCH carry ParmSettings::Status.
Q_DECLARE_METATYPE(ParmSettings::Status)

namespace {
// Returns the marker "<missing>" when the file cannot be opened, so absence compares as bytes.
QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // On failure QVERIFY returns only from this helper.
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}
}  // namespace

class SettingsFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void loadParm_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<ParmSettings::Status>("status");
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<int>("recordCount");
    QTest::addColumn<QString>("error");
    using S = ParmSettings::Status;
    // The whole first line is kept as the flags, and the second line is the record count.
    QTest::newRow("expand down") << QByteArray("1\r\n1234567\r\n") << S::kOk << QByteArray("1")
                                 << 1234567 << "";
    QTest::newRow("further flag characters kept")
        << QByteArray("0x9 z\r\n5\r\n") << S::kOk << QByteArray("0x9 z") << 5 << "";
    // A bare LF ends a line, and a final line without a line end is still read.
    QTest::newRow("line feeds, no final line end")
        << QByteArray("1\n42") << S::kOk << QByteArray("1") << 42 << "";
    QTest::newRow("count not a number")
        << QByteArray("1\r\n12a\r\n") << S::kBadRecordCount << QByteArray("1") << 0
        << "'12a' is not a valid integer value";
    QTest::newRow("count missing") << QByteArray("1\r\n") << S::kBadRecordCount << QByteArray("1")
                                   << 0 << "'' is not a valid integer value";
    // When the count cannot be read, the flags default to "0" and recordCount to 0.
    QTest::newRow("empty file") << QByteArray("") << S::kBadRecordCount << QByteArray("0") << 0
                                << "'' is not a valid integer value";
    // The "<missing>" content means no file is written; %1 is replaced by the path at the check.
    QTest::newRow("missing file") << QByteArray("<missing>") << S::kCannotOpen << QByteArray("0")
                                  << 0 << "Cannot open file %1";
  }
  void loadParm() {
    QFETCH(QByteArray, content);
    QFETCH(ParmSettings::Status, status);
    QFETCH(QByteArray, flags);
    QFETCH(int, recordCount);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QString path = dir.filePath("parm.dat");
    if (content != "<missing>") WriteBytes(path, content);
    ParmSettings parm = LoadParmFile(path.toStdString());
    QCOMPARE(parm.status, status);
    QCOMPARE(QByteArray::fromStdString(parm.flags), flags);
    QCOMPARE(parm.recordCount, recordCount);
    QCOMPARE(QString::fromStdString(parm.error), error.contains("%1") ? error.arg(path) : error);
  }

  void expandFlag_data() {
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<bool>("expand");
    QTest::addColumn<bool>("wasDown");
    QTest::addColumn<QByteArray>("written");
    // A first character of '1' means down (expanded). WithExpandFlag replaces only that character
    // and keeps the rest, and an empty string becomes the single flag character.
    QTest::newRow("up, rest kept") << QByteArray("1abc") << false << true << QByteArray("0abc");
    QTest::newRow("down, rest kept") << QByteArray("0 9") << true << false << QByteArray("1 9");
    // Any first character other than '1' counts as up, and it is replaced whole.
    QTest::newRow("other first character") << QByteArray("x") << true << false << QByteArray("1");
    QTest::newRow("empty flags") << QByteArray("") << false << false << QByteArray("0");
  }
  void expandFlag() {
    QFETCH(QByteArray, flags);
    QFETCH(bool, expand);
    QFETCH(bool, wasDown);
    QFETCH(QByteArray, written);
    QCOMPARE(ExpandFlag(flags.toStdString()), wasDown);
    QCOMPARE(QByteArray::fromStdString(WithExpandFlag(flags.toStdString(), expand)), written);
  }

  // Open with "1abc", close with "Expand" up: only the first character changes.
  void closeRewritesParm() {
    QTemporaryDir dir;
    QString path = dir.filePath("parm.dat");
    WriteBytes(path, "1abc\r\n77\r\n");
    ParmSettings parm = LoadParmFile(path.toStdString());
    QVERIFY(ExpandFlag(parm.flags));
    std::string error;
    QVERIFY(SaveParmFile(path.toStdString(), WithExpandFlag(parm.flags, false), parm.recordCount,
                         &error));
    QCOMPARE(ReadBytes(path), QByteArray("0abc\r\n77\r\n"));
    // The test expects no parm.dat.tmp to be left behind after a successful save.
    QVERIFY(!QFile::exists(path + ".tmp"));
  }

  void saveParmFailures() {
    QTemporaryDir dir;
    QString missing = dir.filePath("system/parm.dat");
    std::string error;
    // The missing system folder is not created by a save.
    QVERIFY(!SaveParmFile(missing.toStdString(), "1", 5, &error));
    QCOMPARE(QString::fromStdString(error), "Cannot create file " + missing);
    QVERIFY(!QFile::exists(missing));

    // A write that fails part way leaves the old file whole.
    QString path = dir.filePath("parm.dat");
    WriteBytes(path, "0\r\n12\r\n");
    // Makes the write fail part way through the new contents.
    FileWriter::FailWritesAfter(3);
    bool saved = SaveParmFile(path.toStdString(), "1", 123456, &error);
    // Cleared before any check, so a failed QVERIFY cannot leave writes failing for later tests.
    FileWriter::FailWritesAfter(std::nullopt);
    QVERIFY(!saved);
    // A partial failure is reported with the same message as a file that cannot be created.
    QCOMPARE(QString::fromStdString(error), "Cannot create file " + path);
    QCOMPARE(ReadBytes(path), QByteArray("0\r\n12\r\n"));
  }

  void loadNames() {
    QTemporaryDir dir;
    QString path = dir.filePath("names.dat");
    // Prefilled so the test can show that a failed load empties the list.
    std::vector<std::string> names{"stale"};
    std::string error;
    QVERIFY(!LoadNamesFile(path.toStdString(), &names, &error));
    QCOMPARE(QString::fromStdString(error), "Cannot open file " + path);
    QVERIFY(names.empty());

    // A blank line becomes an empty name, and the last name is read without a line end.
    WriteBytes(path, "AARON\r\nABE\r\n\r\nZEKE");
    QVERIFY(LoadNamesFile(path.toStdString(), &names, &error));
    QCOMPARE(names, (std::vector<std::string>{"AARON", "ABE", "", "ZEKE"}));
  }

  // The names list that ships with the program: one name a line, CR LF, no
  // duplicates, letters and inner hyphens only (a picked name becomes a criterion).
  void shippedNamesList() {
    // The path is relative to the test data folder given at build time.
    QByteArray bytes = ReadBytes(QStringLiteral(TOVALIN_TEST_DATA) + "/../../app/system/names.dat");
    QVERIFY(bytes.endsWith("\r\n"));
    // Every LF must be preceded by a CR.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    // Dropping the final CR LF keeps split from yielding an empty last element. Each line still
    // ends in CR, which chopped(1) removes below.
    QList<QByteArray> lines = bytes.chopped(2).split('\n');
    QVERIFY(lines.size() > 300);
    QSet<QByteArray> seen;
    for (QByteArray line : lines) {
      line = line.chopped(1).toUpper();
      QVERIFY2(!line.isEmpty(), "empty line");
      for (char c : line) QVERIFY2((c >= 'A' && c <= 'Z') || c == '-', line.constData());
      QVERIFY2(!line.startsWith('-') && !line.endsWith('-'), line.constData());
      // The lines are upper-cased before comparing, so duplicates are caught regardless of case.
      QVERIFY2(!seen.contains(line), line.constData());
      seen.insert(line);
    }
  }
};

// No widgets are used here, so no application object is created.
QTEST_APPLESS_MAIN(SettingsFilesTest)
#include "settings_files.moc"
