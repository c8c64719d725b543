// The copy and save commands of the grid's pop-up menu: four texts on the
// system clipboard and the grid saved to a text file. The texts are the grid
// model's; cells hold the database's bytes, shown and copied as Latin-1.

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>

#include "app/dialogs.h"
#include "app/latin1.h"
#include "app/main_window.h"
#include "grid/grid_exports.h"
#include "grid/grid_model.h"

namespace tovalin {

namespace {

// Pointer offset from the desktop's centre before an export's warning.
constexpr QPoint kPointerExportWarning{10, 35};

}  // namespace

void MainWindow::ApplyExport(const ExportOutcome& outcome) {
  switch (outcome.kind) {
    case ExportOutcome::Kind::kText:
      QGuiApplication::clipboard()->setText(ToQString(outcome.text));
      break;
    case ExportOutcome::Kind::kWarning:
      MovePointer(kPointerExportWarning);
      dialogs_->Warning(this, QString::fromStdString(outcome.text));
      break;
    case ExportOutcome::Kind::kNothing:
      break;
  }
}

void MainWindow::OnCopyCell() {
  ApplyExport(CopyCellText(*grid_));
  ClearSelection();
  ui_.call_edit->setFocus();
}

void MainWindow::OnCopyRow() {
  ApplyExport(CopyRowText(*grid_));
  ClearSelection();
  ui_.call_edit->setFocus();
}

void MainWindow::OnCopyMailing() {
  ApplyExport(CopyMailingText(*grid_));
  ClearSelection();
  ui_.call_edit->setFocus();
}

void MainWindow::OnCopyAddress() { ApplyExport(CopyAddressText(*grid_)); }

void MainWindow::OnSaveGrid() {
  SaveDialogSettings& dialog = *ui_.save_dialog;
  dialog.initial_dir = QDir::currentPath();
  dialog.filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
  dialog.file_name = "*.txt";
  dialog.default_ext.clear();
  dialog.overwrite_prompt = false;
  if (const std::optional<QString> path = dialogs_->SaveFile(this, dialog)) {
    std::string error;
    if (!SaveGridToFile(*grid_, std::filesystem::path(path->toStdString()), &error))
      ShowError(QString::fromStdString(error));
  }
  ClearSelection();
  ui_.call_edit->setFocus();
}

}  // namespace tovalin
