#pragma once
// Shared pieces of the main-window tests: a temporary program folder (the
// shipped names list, optionally the small fixture database), the real MainWindow
// over it with the scripted dialogs, and small file helpers.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/command_button.h"
#include "app/dialogs.h"
#include "app/latin1.h"
#include "app/main_window.h"
#include "app/result_grid_view.h"
#include "grid/grid_model.h"
#include "tests/app/scripted_dialogs.h"

namespace tovalin::test {

namespace fs = std::filesystem;

inline const fs::path kSourceRoot = fs::path(TOVALIN_TEST_DATA).parent_path().parent_path();
inline const fs::path kWindowData = fs::path(TOVALIN_TEST_DATA) / "window";

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A program folder in a temporary directory: system/names.dat as shipped,
// FCCdatabase/ empty or holding the fixture database.
class ProgramFolderFixture {
 public:
  explicit ProgramFolderFixture(bool with_database = true) {
    root_ = fs::path(dir_.path().toStdString());
    fs::create_directories(root_ / "system");
    fs::create_directories(root_ / "FCCdatabase");
    fs::copy_file(kSourceRoot / "app" / "system" / "names.dat", root_ / "system" / "names.dat");
    if (with_database) {
      for (const char* name : {"Tovalmaster.dat", "Recpos.dat"})
        fs::copy_file(kWindowData / "FCCdatabase" / name, root_ / "FCCdatabase" / name);
    }
  }
  const fs::path& Root() const { return root_; }
  fs::path Fcc(const char* name) const { return root_ / "FCCdatabase" / name; }
  fs::path System(const char* name) const { return root_ / "system" / name; }
  // EN.dat, AM.dat and HD.dat of a build fixture (tests/data/build/NAME) into
  // FCCdatabase/, over what is there.
  void CopyDownload(const char* fixture = "basic") const {
    for (const char* name : {"EN.dat", "AM.dat", "HD.dat"})
      fs::copy_file(fs::path(TOVALIN_TEST_DATA) / "build" / fixture / name, Fcc(name),
                    fs::copy_options::overwrite_existing);
  }

 private:
  QTemporaryDir dir_;
  fs::path root_;
};

// The real main window over a program folder, answered by scripted dialogs.
struct Window {
  explicit Window(const fs::path& root, WindowTimings timings = {})
      : Window(ProgramFolder(root), timings) {}
  explicit Window(ProgramFolder folder, WindowTimings timings = {})
      : dialogs(std::make_shared<ScriptedDialogs>()),
        form(std::make_unique<MainWindow>(std::move(folder), dialogs, timings)) {}

  void Show() {
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_VERIFY(!form->FirstActivation());
  }
  // Types a text into the call box and presses Enter with real key events.
  void TypeCall(const QString& text) {
    form->Ui().call_edit->clear();
    QTest::keyClicks(form->Ui().call_edit, text);
    QTest::keyClick(form->Ui().call_edit, Qt::Key_Return);
  }
  QString Cell(int col, int row) const { return ToQString(form->Grid().cell(col, row)); }
  int DataRows() const { return form->Grid().rowCount() - 2; }
  // Clicks a data cell of the grid view with the mouse.
  void ClickCell(int col, int row, Qt::MouseButton button = Qt::LeftButton) {
    ResultGridView* view = form->Ui().grid_view;
    const QModelIndex index = view->model()->index(row - 1, col - 1);
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    QTest::mouseClick(view->viewport(), button, {}, rect.center());
  }

  std::shared_ptr<ScriptedDialogs> dialogs;
  std::unique_ptr<MainWindow> form;
};

}  // namespace tovalin::test
