// The grid commands in the window: selection events, click-to-sort, "Sort",
// "Editing", "Expand", "Clear grid", "Renumber rows" and "Auto scroll". The
// rules live in the grid model; these handlers forward the window's state to
// it and put the focus back where the commands leave it.

#include <QAction>
#include <QFrame>
#include <QLineEdit>

#include "app/grid_view.h"
#include "app/main_window.h"
#include "app/speed_button.h"
#include "grid/grid_model.h"

namespace tovalin {

void TForm1::StringGrid1SelectCell(int col, int row) { grid_->SelectCell(col, row); }

void TForm1::StringGrid1Click() { grid_->SortBySelectedColumn(); }

void TForm1::SpeedButton12Click() {
  ClearSelection();
  grid_->SetSortOn(SpeedButton12->isChecked());
}

void TForm1::SpeedButton8Click() {
  if (SpeedButton8->isChecked()) {
    grid_->SetEditing(true);
    return;
  }
  StringGrid1->EndEditing();
  grid_->SetEditing(false);
  ClearSelection();
  Edit1->setFocus();
}

void TForm1::SpeedButton2Click() {
  grid_->SetExpand(SpeedButton2->isChecked());
  StringGrid1->viewport()->update();
}

void TForm1::Cleargrid1Click() {
  grid_->ClearGrid();
  if (!Panel15->isVisible()) Edit1->setFocus();
}

void TForm1::RenumberRows1Click() {
  grid_->RenumberRows();
  ClearSelection();
  Edit1->setFocus();
}

void TForm1::AutoScroll1Click() {
  // The menu entry has already inverted its check mark.
  grid_->SetAutoScroll(AutoScroll1->isChecked());
  ClearSelection();
  Edit1->setFocus();
}

void TForm1::GridAutoScroll() {
  grid_->SetAutoScroll(AutoScroll1->isChecked());
  grid_->GridAutoScroll();
}

}  // namespace tovalin
