// The window of an installed program: the user's files in a data folder made
// at its first start, names.dat and the help from share/tovalin, the download
// instructions naming the real FCCdatabase folder, the help button opening the
// HTML help when the desktop has no CHM viewer, the settings written to the
// data folder at Quit, none beside the program; and the program's desktop id
// and icon.

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include "app/desktop_identity.h"
#include "tests/app/window_fixture.h"

using namespace tovalin;
using namespace tovalin::test;

namespace {

// Every file under a folder, relative to it.
QStringList FilesUnder(const fs::path& root) {
  QStringList files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file())
      files << QString::fromStdString(fs::relative(entry.path(), root).string());
  files.sort();
  return files;
}

}  // namespace

class WindowInstalledTest : public QObject {
  Q_OBJECT

 private slots:
  void firstStartHelpAndQuit() {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path share = root / "usr" / "share" / "tovalin";
    fs::create_directories(share / "help");
    fs::copy_file(kSourceRoot / "app" / "system" / "names.dat", share / "names.dat");
    WriteFile(share / "Tovalin.chm", "ITSF");
    WriteFile(share / "help" / "contents.htm", "<title>Help</title>");
    const QStringList shipped = FilesUnder(root);
    const fs::path data = root / "home" / ".local" / "share" / "tovalin";

    Window window(ProgramFolder::Installed(data, share));
    window.Show();
    MainWindow& f = *window.form;
    QCOMPARE(window.dialogs->Texts(), QStringList());  // names.dat read, no error
    QVERIFY(fs::is_directory(data / "FCCdatabase"));
    QVERIFY(fs::is_directory(data / "system"));

    const QStringList steps = f.Ui().download_steps_label->text().split('\n');
    QCOMPARE(steps.size(), 8);
    QCOMPARE(steps[3], "  " + QString::fromStdString((data / "FCCdatabase").string()));
    QVERIFY(!f.Ui().download_steps_label->text().contains("wherein this program was installed"));

    QTest::mouseClick(f.Ui().help_button, Qt::LeftButton);
    QCOMPARE(window.dialogs->OpenedUrls(), QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(
                                               (share / "help" / "contents.htm").string()))});

    QTest::mouseClick(f.Ui().quit_button, Qt::LeftButton);
    QVERIFY(!f.isVisible());
    window.form.reset();
    // The placement store is named after the program (Tovalin.ini).
    const QString ini = ApplicationTitle() + ".ini";
    QCOMPARE(FilesUnder(data), QStringList({ini, "system/parm.dat"}));
    QStringList all = shipped;
    all << "home/.local/share/tovalin/" + ini << "home/.local/share/tovalin/system/parm.dat";
    all.sort();
    QCOMPARE(FilesUnder(root), all);
  }

  // A data folder that cannot be made is said once; the window still opens.
  void dataFolderThatCannotBeMade() {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path share = root / "share" / "tovalin";
    fs::create_directories(share);
    fs::copy_file(kSourceRoot / "app" / "system" / "names.dat", share / "names.dat");
    WriteFile(root / "data", "a file where the data folder belongs");

    Window window(ProgramFolder::Installed(root / "data" / "tovalin", share));
    window.Show();
    const QStringList texts = window.dialogs->Texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].startsWith("Cannot create folder " +
                                 QString::fromStdString((root / "data" / "tovalin").string())),
             qPrintable(texts[0]));
  }

  // The desktop file name that a Wayland compositor matches with the menu
  // entry, and the window icon from the installed icon files when the icon
  // theme has none.
  void desktopIdentity() {
    QIcon::setThemeSearchPaths({});
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path share = root / "share" / "tovalin";
    const fs::path hicolor = root / "share" / "icons" / "hicolor";
    fs::create_directories(share);
    const ProgramFolder installed = ProgramFolder::Installed(root / "data", share);
    QVERIFY(ProgramIcon(installed).isNull());
    QVERIFY(ProgramIcon(ProgramFolder(root / "bin")).isNull());

    for (int size : {16, 48}) {
      const fs::path apps = hicolor / QString("%1x%1").arg(size).toStdString() / "apps";
      fs::create_directories(apps);
      QImage image(size, size, QImage::Format_ARGB32);
      image.fill(Qt::darkBlue);
      QVERIFY(image.save(QString::fromStdString((apps / "org.tovalin.Tovalin.png").string())));
    }
    fs::create_directories(hicolor / "scalable" / "apps");
    fs::copy_file(kSourceRoot / "packaging" / "org.tovalin.Tovalin.svg",
                  hicolor / "scalable" / "apps" / "org.tovalin.Tovalin.svg");
    const QIcon icon = ProgramIcon(installed);
    QVERIFY(!icon.isNull());
    for (int size : {16, 48, 128}) QVERIFY(!icon.pixmap(QSize(size, size)).isNull());

    SetDesktopIdentity(*qApp, installed);
    QCOMPARE(QGuiApplication::desktopFileName(), QString("org.tovalin.Tovalin"));
    QVERIFY(!QApplication::windowIcon().isNull());
  }
};

QTEST_MAIN(WindowInstalledTest)
#include "window_installed.moc"
