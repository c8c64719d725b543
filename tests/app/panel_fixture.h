#pragma once
// The advanced-search panel inside the real main window, on a copy of the
// panel's fixture database (tests/data/panel: 28 licences, CR LF, sorted, with
// Recpos.dat, names.dat and parm.dat), with the dialogs answered by the test
// double.

#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/advanced_search_panel.h"
#include "app/dialogs.h"
#include "app/latin1.h"
#include "app/main_window.h"
#include "grid/grid_model.h"
#include "tests/app/scripted_dialogs.h"

namespace tovalin::test {

// The window served at every line of a scan, for tests that act while one runs.
inline constexpr WindowTimings kServeEveryLine{.notice_ms = 0, .time_slice_ms = 0};

class PanelFixture {
  // First member, last destroyed: the window writes its placement store into
  // the folder when it goes.
  QTemporaryDir dir_;
  std::filesystem::path root_;

 public:
  PanelFixture() {
    root_ = std::filesystem::path(dir_.path().toStdString());
    std::filesystem::copy(std::filesystem::path(TOVALIN_TEST_DATA) / "panel", root_,
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(root_ / "make_fixture.py");
  }

  // Opens the window and its advanced-search panel.
  void Open(WindowTimings timings = {.notice_ms = 0}) {
    dialogs = std::make_shared<ScriptedDialogs>();
    form = std::make_unique<MainWindow>(root_, dialogs, timings);
    form->show();
    form->OnActivated();
    panel = form->Ui().advanced_search_panel;
    form->OnAdvancedSearchClicked();
  }

  // Adds lines that no criterion of the tests matches, so that a scan runs
  // long enough to serve the window many times.
  void AppendFiller(int lines) {
    std::ofstream out(Database(), std::ios::binary | std::ios::app);
    for (int i = 0; i < lines; ++i) {
      out << "ZZ" << (i % 10) << "Q" << char('A' + i % 26) << char('A' + (i / 26) % 26) << "^"
          << (2000000 + i) << "^QUIXOTE, ZORRO^1 NOWHERE^VOID^ZZ^00000^^01/01/2030^^Z\r\n";
    }
  }

  std::filesystem::path Root() const { return root_; }
  std::filesystem::path Database() const { return root_ / "FCCdatabase" / "Tovalmaster.dat"; }

  // Call column (1) or Name column (2) of the data rows, top to bottom.
  QStringList Column(int col) const {
    QStringList cells;
    const GridModel& grid = form->Grid();
    for (int row = 1; row < grid.rowCount() - 1; ++row) cells << ToQString(grid.cell(col, row));
    return cells;
  }
  QStringList Calls() const { return Column(1); }

  std::shared_ptr<ScriptedDialogs> dialogs;
  std::unique_ptr<MainWindow> form;
  AdvancedSearchPanel* panel = nullptr;
};

}  // namespace tovalin::test
