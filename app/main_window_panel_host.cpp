// What the main window lends its advanced-search panel (AdvancedSearchHost).

#include <QLineEdit>
#include <QMenu>

#include "app/dialogs.h"
#include "app/latin1.h"
#include "app/main_window.h"
#include "grid/grid_model.h"

namespace tovalin {

QLineEdit& MainWindow::LookupCallEdit() { return *ui_.call_edit; }

QAbstractButton& MainWindow::LookupSearchButton() { return *ui_.search_button; }

QMenu& MainWindow::PasteLastCallMenu() { return *ui_.call_edit_menu; }

std::filesystem::path MainWindow::Database() const { return folder_.Database(); }

void MainWindow::BreakOutCalls(const WindowScan::LineBatch& lines) {
  std::string error;
  if (grid_->BreakOutCalls(lines, &error) || error.empty()) return;
  // The existing search log could not be written: the running search stops
  // and the error box says why.
  scan_.Stop();
  ShowError(ToQString(error));
}

// The advanced search's "Not found" row is not written to the search log;
// only the lookup logs its not-found line.
void MainWindow::GridAddNotFoundRow(const QString& text) { GridAddNotFoundRow(text, false); }

bool MainWindow::RecordFound() const { return grid_->State().record_found; }

void MainWindow::SetRecordFound(bool found) { grid_->SetRecordFound(found); }

void MainWindow::Warn(const QString& text, QPoint pointer) {
  dialogs_->MovePointer(pointer);
  dialogs_->Warning(this, text);
}

bool MainWindow::Ask(const QString& text, QPoint pointer) {
  dialogs_->MovePointer(pointer);
  return dialogs_->Ask(this, text);
}

void MainWindow::CaptionLabelClicked() { CloseDownloadInstructions(); }

}  // namespace tovalin
