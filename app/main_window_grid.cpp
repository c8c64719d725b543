// The grid commands in the window: selection events, click-to-sort, "Sort",
// "Editing", "Expand", "Clear grid", "Renumber rows" and "Auto scroll". The
// rules live in the grid model; these handlers forward the window's state to
// it and put the focus back where the commands leave it.

#include <QAction>
#include <QFrame>
#include <QLineEdit>

#include "app/main_window.h"
#include "app/result_grid_view.h"
#include "grid/grid_model.h"

namespace tovalin {

void MainWindow::ClearSelection() { grid_->ClearSelection(); }

void MainWindow::SetOptimalGridCellWidth() { grid_->SetOptimalGridCellWidth(); }

void MainWindow::GridAutoScroll() {
  grid_->SetAutoScroll(ui_.auto_scroll_action->isChecked());
  grid_->GridAutoScroll();
}

void MainWindow::OnGridCellSelected(int col, int row) { grid_->SelectCell(col, row); }

void MainWindow::OnGridCellClicked() { grid_->SortBySelectedColumn(); }

void MainWindow::OnSortToggled() {
  ClearSelection();
  grid_->SetSortOn(ui_.sort_button->isChecked());
}

void MainWindow::OnEditingToggled() {
  if (ui_.editing_button->isChecked()) {
    grid_->SetEditing(true);
    return;
  }
  ui_.grid_view->EndEditing();
  grid_->SetEditing(false);
  ClearSelection();
  ui_.call_edit->setFocus();
}

void MainWindow::OnExpandToggled() {
  grid_->SetExpand(ui_.expand_button->isChecked());
  ui_.grid_view->viewport()->update();
}

void MainWindow::OnClearGrid() {
  grid_->ClearGrid();
  if (!ui_.advanced_search_frame->isVisible()) ui_.call_edit->setFocus();
}

void MainWindow::OnRenumberRows() {
  grid_->RenumberRows();
  ClearSelection();
  ui_.call_edit->setFocus();
}

void MainWindow::OnAutoScrollToggled() {
  // The menu entry has already inverted its check mark.
  grid_->SetAutoScroll(ui_.auto_scroll_action->isChecked());
  ClearSelection();
  ui_.call_edit->setFocus();
}

}  // namespace tovalin
