// Program help and the FCC download page, opened through the desktop shell,
// and the help file that the build compiles and stages.

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "app/help_launcher.h"

using namespace tovalin;

namespace {
const QString kHelpSources = QStringLiteral(TOVALIN_TEST_DATA "/../../app/help");
const QString kStagedHelp = QStringLiteral(TOVALIN_STAGED_HELP);

void Touch(const QString& path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The pages that the help project compiles, from its [FILES] section.
QStringList ProjectPages() {
  QStringList pages;
  bool inFiles = false;
  for (const QByteArray& raw : Read(kHelpSources + "/Tovalin.hhp").split('\n')) {
    QString line = QString::fromLatin1(raw).trimmed();
    if (line.startsWith('['))
      inFiles = line == "[FILES]";
    else if (inFiles && line.endsWith(".htm"))
      pages << line;
  }
  return pages;
}
}  // namespace

// Records the addresses handed to the desktop instead of opening them.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }
};

class ShellOpenTest : public QObject {
  Q_OBJECT

 private:
  UrlRecorder recorder_;
  QString startFolder_;

 private slots:
  void initTestCase() {
    startFolder_ = QDir::currentPath();
    QDesktopServices::setUrlHandler("file", &recorder_, "open");
    QDesktopServices::setUrlHandler("https", &recorder_, "open");
  }
  void cleanupTestCase() {
    QDesktopServices::unsetUrlHandler("file");
    QDesktopServices::unsetUrlHandler("https");
  }
  void init() { recorder_.opened.clear(); }
  void cleanup() { QDir::setCurrent(startFolder_); }

  void helpFoundInCurrentFolderFirst() {
    QTemporaryDir current, program;
    QVERIFY(QDir::setCurrent(current.path()));
    QCOMPARE(FindHelpFile(program.path()), std::optional<QString>());
    QVERIFY(!OpenProgramHelp(program.path()));
    QVERIFY(recorder_.opened.isEmpty());

    Touch(program.filePath("Tovalin.chm"));
    QCOMPARE(FindHelpFile(program.path()), std::optional<QString>(program.filePath("Tovalin.chm")));
    Touch(current.filePath("Tovalin.chm"));
    QString inCurrent = QDir(current.path()).absoluteFilePath("Tovalin.chm");
    QCOMPARE(FindHelpFile(program.path()), std::optional<QString>(inCurrent));

    QVERIFY(OpenProgramHelp(program.path()));
    QCOMPARE(recorder_.opened, QList<QUrl>{QUrl::fromLocalFile(inCurrent)});
  }

  void aFolderNamedLikeTheHelpIsNotIt() {
    QTemporaryDir program;
    QVERIFY(QDir(program.path()).mkdir("Tovalin.chm"));
    QVERIFY(QDir::setCurrent(program.path()));
    QCOMPARE(FindHelpFile(program.path()), std::optional<QString>());
  }

  void downloadPageAddress() {
    QVERIFY(OpenFccDownloadPage());
    QCOMPARE(recorder_.opened.size(), 1);
    const QUrl& url = recorder_.opened.first();
    QCOMPARE(url.scheme(), QString("https"));
    QCOMPARE(url.path(), QString("/uls/index.htm"));
    QCOMPARE(url.query(), QString("job=transaction&page=weekly"));
    QCOMPARE(url.toString(), QString(kFccDownloadPage));
  }

  // Every link of a help page leads to a page that the project compiles, and
  // every page is in the contents.
  void helpPagesLinkedAndListed() {
    QStringList pages = ProjectPages();
    QVERIFY(pages.contains("index.htm"));
    QByteArray contents = Read(kHelpSources + "/Tovalin.hhc");
    QRegularExpression link(R"(href="([^"#:]+)(#[^"]*)?")");
    for (const QString& page : pages) {
      QByteArray html = Read(kHelpSources + "/" + page);
      QVERIFY2(html.contains("<title>"), qPrintable(page));
      QVERIFY2(contents.contains("\"" + page.toLatin1() + "\""), qPrintable(page));
      auto it = link.globalMatch(QString::fromUtf8(html));
      while (it.hasNext()) {
        QString target = it.next().captured(1);
        QVERIFY2(pages.contains(target) || target == "help.css",
                 qPrintable(page + " links to " + target));
      }
    }
  }

  void helpFileCompiledAndStaged() {
    if (!QFile::exists(kStagedHelp)) QSKIP("the help file is not built here (no chmcmd)");
    QByteArray chm = Read(kStagedHelp);
    QVERIFY(chm.startsWith("ITSF"));
    for (const QString& page : ProjectPages()) {
      QVERIFY2(chm.contains("/" + page.toLatin1()), qPrintable(page));
    }
  }
};

QTEST_MAIN(ShellOpenTest)
#include "dialogs_shell_open.moc"
