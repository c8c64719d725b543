// Program help and the FCC download page, opened through the desktop shell:
// the help file when the desktop has a CHM viewer, the HTML help otherwise;
// and the help that the build compiles and stages beside the program.

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "app/dialogs.h"
#include "app/help_launcher.h"
#include "tests/app/scripted_dialogs.h"

using namespace tovalin;

namespace {
const QString kHelpSources = QStringLiteral(TOVALIN_TEST_DATA "/../../app/help");
const QString kStagedHelp = QStringLiteral(TOVALIN_STAGED_HELP);
const QString kChmType = QStringLiteral("application/vnd.ms-htmlhelp");

ProgramFolder Folder(const QString& path) { return ProgramFolder(path.toStdString()); }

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
    QCOMPARE(FindHelpFile(Folder(program.path())), std::optional<QString>());

    Touch(program.filePath("Tovalin.chm"));
    QCOMPARE(FindHelpFile(Folder(program.path())),
             std::optional<QString>(program.filePath("Tovalin.chm")));
    Touch(current.filePath("Tovalin.chm"));
    QString inCurrent = QDir(current.path()).absoluteFilePath("Tovalin.chm");
    QCOMPARE(FindHelpFile(Folder(program.path())), std::optional<QString>(inCurrent));

    test::ScriptedDialogs shell;
    shell.SetDefaultApplications({kChmType});
    QVERIFY(OpenProgramHelp(Folder(program.path()), shell));
    QCOMPARE(shell.OpenedUrls(), QList<QUrl>{QUrl::fromLocalFile(inCurrent)});
  }

  void aFolderNamedLikeTheHelpIsNotIt() {
    QTemporaryDir program;
    QVERIFY(QDir(program.path()).mkdir("Tovalin.chm"));
    QVERIFY(QDir::setCurrent(program.path()));
    QCOMPARE(FindHelpFile(Folder(program.path())), std::optional<QString>());
  }

  // What the help button opens, by what the folders hold and whether the
  // desktop has a CHM viewer: "chm" and "html" name the read-only folder's
  // Tovalin.chm and help/contents.htm, "" nothing.
  void helpChoice_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("withChm");
    QTest::addColumn<bool>("withHtml");
    QTest::addColumn<bool>("viewer");
    QTest::addColumn<QString>("opened");
    for (bool installed : {false, true}) {
      const char* layout = installed ? "installed" : "program folder";
      auto row = [&](const char* what) -> QTestData& {
        return QTest::addRow("%s: %s", layout, what);
      };
      row("viewer, both") << installed << true << true << true << "chm";
      row("no viewer, both") << installed << true << true << false << "html";
      row("no viewer, only the chm") << installed << true << false << false << "chm";
      row("viewer, only the html") << installed << false << true << true << "html";
      row("neither") << installed << false << false << true << "";
    }
  }
  void helpChoice() {
    QFETCH(bool, installed);
    QFETCH(bool, withChm);
    QFETCH(bool, withHtml);
    QFETCH(bool, viewer);
    QFETCH(QString, opened);
    QTemporaryDir root;
    QVERIFY(QDir::setCurrent(root.path()));  // no help in the current folder
    const QString readOnly = root.filePath(installed ? "usr/share/tovalin" : "Tovalin");
    QVERIFY(QDir().mkpath(readOnly + "/help"));
    const ProgramFolder folder =
        installed
            ? ProgramFolder::Installed(root.filePath("data").toStdString(), readOnly.toStdString())
            : Folder(readOnly);
    if (withChm) Touch(readOnly + "/Tovalin.chm");
    if (withHtml) Touch(readOnly + "/help/contents.htm");

    test::ScriptedDialogs shell;
    if (viewer) shell.SetDefaultApplications({kChmType});
    const bool taken = OpenProgramHelp(folder, shell);
    QList<QUrl> expected;
    if (opened == "chm") expected << QUrl::fromLocalFile(readOnly + "/Tovalin.chm");
    if (opened == "html") expected << QUrl::fromLocalFile(readOnly + "/help/contents.htm");
    QCOMPARE(shell.OpenedUrls(), expected);
    QCOMPARE(taken, !expected.isEmpty());
  }

  // The real shell: xdg-mime names the default program of a MIME type (here a
  // stand-in on PATH that knows only the CHM type), and OpenUrl is the
  // desktop services' open.
  void realShellAsksXdgMime() {
    QTemporaryDir bin;
    const QString script = bin.filePath("xdg-mime");
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(
        "#!/bin/sh\n"
        "[ \"$1 $2\" = 'query default' ] || exit 2\n"
        "[ \"$3\" = application/vnd.ms-htmlhelp ] && echo xchm.desktop\n"
        "exit 0\n");
    f.close();
    QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    QtDialogs shell;
    const bool chm = shell.HasDefaultApplication(kChmType);
    const bool other = shell.HasDefaultApplication("application/x-tovalin-none");
    QVERIFY(QFile::remove(script));  // no xdg-mime at all
    const bool missing = shell.HasDefaultApplication(kChmType);
    qputenv("PATH", path);
    QVERIFY(chm);
    QVERIFY(!other);
    QVERIFY(!missing);

    const QUrl page = QUrl::fromLocalFile(bin.filePath("contents.htm"));
    QVERIFY(shell.OpenUrl(page));
    QCOMPARE(recorder_.opened, QList<QUrl>{page});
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

  // The build stages the HTML help beside the program: every page of the
  // project and the contents page that links to them, which the help button
  // opens from the staged folder when there is no CHM viewer.
  void htmlHelpStaged() {
    const QString stage = QFileInfo(kStagedHelp).absolutePath();
    const QByteArray contents = Read(stage + "/help/contents.htm");
    QVERIFY(contents.contains("<title>"));
    for (const QString& page : ProjectPages()) {
      QVERIFY2(Read(stage + "/help/" + page) == Read(kHelpSources + "/" + page), qPrintable(page));
      QVERIFY2(contents.contains("href=\"" + page.toLatin1()), qPrintable(page));
    }
    QVERIFY(QFile::exists(stage + "/help/help.css"));

    test::ScriptedDialogs shell;
    QVERIFY(OpenProgramHelp(Folder(stage), shell));
    QCOMPARE(shell.OpenedUrls(), QList<QUrl>{QUrl::fromLocalFile(stage + "/help/contents.htm")});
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
