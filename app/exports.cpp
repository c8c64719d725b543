// The copy and save commands of the grid's pop-up menu: four texts on the
// system clipboard and the grid saved to a text file. The texts are the grid
// model's; cells hold the database's bytes, shown and copied as Latin-1.

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "grid/grid_exports.h"
#include "grid/grid_model.h"

namespace tovalin {

namespace {

// Pointer offset from the desktop's centre before an export's warning.
constexpr QPoint kPointerExportWarning{10, 35};

}  // namespace

void TForm1::ApplyExport(const ExportOutcome& outcome) {
  switch (outcome.kind) {
    case ExportOutcome::Kind::kText:
      QGuiApplication::clipboard()->setText(
          QString::fromLatin1(outcome.text.data(), static_cast<qsizetype>(outcome.text.size())));
      break;
    case ExportOutcome::Kind::kWarning:
      MovePointer(kPointerExportWarning);
      dialogs_->Warning(this, QString::fromStdString(outcome.text));
      break;
    case ExportOutcome::Kind::kNothing:
      break;
  }
}

void TForm1::CopyCell1Click() {
  ApplyExport(CopyCellText(*grid_));
  ClearSelection();
  Edit1->setFocus();
}

void TForm1::Copytoclipboard1Click() {
  ApplyExport(CopyRowText(*grid_));
  ClearSelection();
  Edit1->setFocus();
}

void TForm1::CopyToClipMail1Click() {
  ApplyExport(CopyMailingText(*grid_));
  ClearSelection();
  Edit1->setFocus();
}

void TForm1::CopyAddress1Click() { ApplyExport(CopyAddressText(*grid_)); }

void TForm1::SaveGrid1Click() {
  SaveDialog1->initialDir = QDir::currentPath();
  SaveDialog1->filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
  SaveDialog1->fileName = "*.txt";
  SaveDialog1->defaultExt.clear();
  SaveDialog1->overwritePrompt = false;
  if (const std::optional<QString> path = dialogs_->SaveFile(this, *SaveDialog1)) {
    std::string error;
    if (!SaveGridToFile(*grid_, std::filesystem::path(path->toStdString()), &error))
      ShowError(QString::fromStdString(error));
  }
  ClearSelection();
  Edit1->setFocus();
}

}  // namespace tovalin
