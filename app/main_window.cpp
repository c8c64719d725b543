// The main window's life cycle: creation, first activation, painting, closing,
// Quit, the shell-level commands (download instructions, help, the
// advanced-search panel) and the routing of mouse and key events.

#include "app/main_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <iterator>

#include "app/dialogs.h"
#include "app/help_launcher.h"
#include "app/latin1.h"
#include "app/result_grid_view.h"
#include "core/base/database_switch.h"
#include "grid/grid_model.h"
#include "settings/system_files.h"
#include "widgets/global_hot_key.h"
#include "widgets/hover_button.h"

namespace tovalin {

MainWindow::MainWindow(ProgramFolder folder, std::shared_ptr<Dialogs> dialogs,
                       WindowTimings timings, QWidget* parent)
    : PersistentForm(parent, folder.Root()),
      folder_(std::move(folder)),
      dialogs_(dialogs ? std::move(dialogs) : std::make_shared<QtDialogs>()),
      timings_(timings),
      grid_(std::make_unique<GridModel>()),
      search_log_(folder_.SearchLog()),
      index_(folder_.FccDir()),
      scan_(timings.time_slice_ms) {
  grid_->SetSearchLog(&search_log_);
  // The handler may run from the base class's destructor, when this window's
  // members are gone: it holds only the dialogs and shows the box without a parent.
  SetPlacementErrorHandler(
      [dialogs = dialogs_](const QString& error) { dialogs->Error(nullptr, error); });
  CreateControls();
  ConnectHandlers();
  RestorePlacement();
  // After the placement store is read: it names Tovalin.ini.
  downloads_ = std::make_unique<DownloadCommands>(static_cast<DownloadHost&>(*this), ui_);
  LoadStartState();
}

MainWindow::~MainWindow() {
  // The grid view observes the model: let it go before the model does.
  delete ui_.grid_view;
  ui_.grid_view = nullptr;
}

// --- Creation ------------------------------------------------------------------

// Runs once the placement store is applied: the fixed size, the build panel's
// place, then the files of the system folder and the lookup's index.
void MainWindow::LoadStartState() {
  resize(kWidth, kHeight);
  ui_.build_panel->move(ui_.build_panel->x(), 5);
  grid_->setRowHeight(1, kDataRowHeight);
  index_.SetPositions(PositionIndex());

  // Each file is loaded on its own, so that a missing names list does not
  // leave the index or RecordCount unread (parm.dat would then be rewritten
  // with a count of 0 at close).
  std::string error;
  // An installed program's data folder is made on its first run, so that the
  // FCC files have their place before the first build.
  if (folder_.IsInstalled() && !folder_.CreateDataFolders(&error))
    ShowError(QString::fromStdString(error));
  std::vector<std::string> names;
  if (LoadNamesFile(folder_.NamesFile(), &names, &error)) {
    QStringList lines;
    for (const std::string& name : names) lines << ToQString(name);
    ui_.advanced_search_panel->SetFirstNames(lines.join('\n'));
  } else {
    ShowError(QString::fromStdString(error));
  }

  // A switch to a new database that a killed build left pending is finished
  // before the index is read.
  if (!FinishPendingSwitch(folder_.FccDir(), &error)) ShowError(QString::fromStdString(error));
  // Before the first build there is no index: that is not an error.
  if (!index_.Load(&error) && IsDatabaseBuilt(folder_.Database()))
    ShowError(QString::fromStdString(error));

  // Before the first close there is no parm.dat either: its defaults hold.
  const std::filesystem::path parm_path = folder_.System(kParmFile);
  const ParmSettings parm = LoadParmFile(parm_path);
  settings_flags_ = parm.flags;
  record_count_ = parm.record_count;
  std::error_code ec;
  if (parm.status == ParmSettings::Status::kCannotOpen && !std::filesystem::exists(parm_path, ec))
    return;
  if (parm.status != ParmSettings::Status::kOk) {
    ShowError(QString::fromStdString(parm.error));
    return;
  }
  if (ExpandFlag(settings_flags_)) {
    ui_.expand_button->SetDown(true);
    grid_->SetExpand(true);
  }
}

void MainWindow::OnActivated() {
  if (!first_activation_) return;
  ui_.advanced_search_panel->UpdateExcludeLook();
  ClearSelection();
  SetOptimalGridCellWidth();
  ui_.call_edit->setFocus();
  first_activation_ = false;
}

void MainWindow::showEvent(QShowEvent* event) {
  PersistentForm::showEvent(event);
  if (!first_shown_) {
    first_shown_ = true;
    // Opens centred on the desktop.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect desk = screen->availableGeometry();
      move(desk.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    QTimer::singleShot(0, this, &MainWindow::OnActivated);
  }
}

void MainWindow::changeEvent(QEvent* event) {
  PersistentForm::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) OnActivated();
}

// Every repaint of the window clears the grid's selection.
void MainWindow::paintEvent(QPaintEvent* event) {
  PersistentForm::paintEvent(event);
  ClearSelection();
}

// --- Closing -------------------------------------------------------------------

bool MainWindow::SaveOnClose() {
  settings_flags_ = WithExpandFlag(settings_flags_, ui_.expand_button->isChecked());
  std::string error;
  if (!SaveParmFile(folder_.System(kParmFile), settings_flags_, record_count_, &error)) {
    ShowError(QString::fromStdString(error));
    return false;
  }
  ui_.advanced_search_frame->hide();
  return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A build cannot be interrupted; its panel says when it is done.
  if (build_running_) {
    event->ignore();
    return;
  }
  // A running search ends at its next line.
  scan_.Stop();
  // A download, an unpack or an update is stopped (or, past its last point
  // of return, finished); the window closes once its worker has ended.
  if (downloads_->WindowClosing()) {
    event->ignore();
    return;
  }
  if (!SaveOnClose()) {
    event->ignore();
    return;
  }
  event->accept();
}

void MainWindow::OnQuitClicked() {
  // The index goes only once closing has succeeded: a failed parm.dat write
  // leaves a working window. A search stopped by the close may still be
  // winding down; the index then goes with the window.
  if (close() && !scan_.Busy()) index_.SetPositions(PositionIndex());
}

// --- Download instructions, help, advanced search ------------------------------

void MainWindow::OnDownloadInstructionsToggled() {
  QFrame* panel = ui_.download_panel;
  const QRect outer = frameGeometry();
  panel->move(outer.width() / 2 - panel->width() / 2, outer.height() / 2 - panel->height() / 2);
  ClearSelection();
  ui_.download_address_edit->setText(kFccDownloadPage);
  panel->setVisible(ui_.download_instructions_button->isChecked());
  if (panel->isVisible()) panel->raise();
}

void MainWindow::CloseDownloadInstructions() {
  ui_.download_instructions_button->SetDown(false);
  ui_.download_panel->hide();
}

void MainWindow::OnGoClicked() { OpenFccDownloadPage(); }

void MainWindow::OnHelpClicked() { OpenProgramHelp(folder_, *dialogs_); }

void MainWindow::OnAdvancedSearchClicked() {
  if (!ui_.advanced_search_frame->isVisible()) {
    ui_.download_panel->hide();
    ui_.download_instructions_button->SetDown(false);
    ui_.call_edit->setEnabled(false);
    ui_.search_button->setEnabled(false);
    ClearSelection();
    ui_.advanced_search_frame->show();
    ui_.advanced_search_frame->raise();
    ui_.advanced_search_panel->Ui().call_edit->setFocus();
  } else {
    ui_.call_edit->setEnabled(true);
    ui_.search_button->setEnabled(true);
    ClearSelection();
    ui_.advanced_search_frame->hide();
    ui_.call_edit->setFocus();
  }
}

// --- Shared pieces ------------------------------------------------------------

void MainWindow::MovePointer(QPoint offset_from_centre) {
  dialogs_->MovePointer(offset_from_centre);
}

void MainWindow::ShowError(const QString& text) { dialogs_->Error(this, text); }

// --- Events --------------------------------------------------------------------

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // While a build runs the window takes no input (its dialogs do).
  if (input_blocked_ && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this && IsUserInput(event))
    return true;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      if (watched == ui_.call_edit) OnCallEditClicked();
      // A click anywhere on the download instructions closes them.
      const QObject* download_parts[] = {ui_.download_panel,       ui_.download_intro_label,
                                         ui_.download_steps_label, ui_.service_label,
                                         ui_.licenses_label,       ui_.download_picture};
      if (std::find(std::begin(download_parts), std::end(download_parts), watched) !=
              std::end(download_parts) &&
          static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        CloseDownloadInstructions();
        return true;
      }
      break;
    }
    case QEvent::MouseButtonDblClick:
      // A double click on the tool bar or the status bar clears the grid.
      if (watched == ui_.tool_bar_controls || watched == ui_.status_bar) {
        OnClearGrid();
        return true;
      }
      break;
    case QEvent::KeyPress:
      if (watched == ui_.call_edit) return OnCallEditKey(static_cast<QKeyEvent*>(event)->key());
      break;
    default:
      break;
  }
  return PersistentForm::eventFilter(watched, event);
}

void MainWindow::ConnectHandlers() {
  connect(ui_.quit_button, &QToolButton::clicked, this, &MainWindow::OnQuitClicked);
  connect(ui_.download_instructions_button, &QToolButton::clicked, this,
          &MainWindow::OnDownloadInstructionsToggled);
  connect(ui_.go_button, &HoverButton::Clicked, this, &MainWindow::OnGoClicked);
  connect(ui_.help_button, &QToolButton::clicked, this, &MainWindow::OnHelpClicked);
  connect(ui_.advanced_search_button, &QToolButton::clicked, this,
          &MainWindow::OnAdvancedSearchClicked);
  connect(ui_.create_database_button, &QToolButton::clicked, this,
          &MainWindow::OnCreateDatabaseClicked);
  connect(ui_.search_button, &QToolButton::clicked, this, &MainWindow::OnSearchClicked);
  connect(ui_.paste_last_call_action, &QAction::triggered, this, &MainWindow::OnPasteLastCall);
  connect(ui_.clear_grid_hot_key, &GlobalHotKey::Triggered, this, &MainWindow::OnClearGrid);
  connect(ui_.lookup_blink_timer, &QTimer::timeout, this, &MainWindow::OnLookupBlink);
  connect(ui_.sort_button, &QToolButton::clicked, this, &MainWindow::OnSortToggled);
  connect(ui_.editing_button, &QToolButton::clicked, this, &MainWindow::OnEditingToggled);
  connect(ui_.expand_button, &QToolButton::clicked, this, &MainWindow::OnExpandToggled);
  connect(ui_.clear_grid_action, &QAction::triggered, this, &MainWindow::OnClearGrid);
  connect(ui_.renumber_rows_action, &QAction::triggered, this, &MainWindow::OnRenumberRows);
  connect(ui_.auto_scroll_action, &QAction::triggered, this, &MainWindow::OnAutoScrollToggled);
  connect(ui_.copy_cell_action, &QAction::triggered, this, &MainWindow::OnCopyCell);
  connect(ui_.copy_row_action, &QAction::triggered, this, &MainWindow::OnCopyRow);
  connect(ui_.copy_mailing_action, &QAction::triggered, this, &MainWindow::OnCopyMailing);
  connect(ui_.copy_address_action, &QAction::triggered, this, &MainWindow::OnCopyAddress);
  connect(ui_.save_grid_action, &QAction::triggered, this, &MainWindow::OnSaveGrid);
  connect(ui_.grid_view, &ResultGridView::CellSelected, this, &MainWindow::OnGridCellSelected);
  connect(ui_.grid_view, &ResultGridView::CellClicked, this, &MainWindow::OnGridCellClicked);
  // Adding a row to the grid moves the keyboard focus to the tool bar, for
  // every search alike.
  connect(ui_.grid_view->model(), &QAbstractItemModel::rowsInserted, this,
          [this] { ui_.tool_bar_controls->setFocus(Qt::OtherFocusReason); });
  connect(ui_.grid_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ui_.grid_menu->popup(ui_.grid_view->viewport()->mapToGlobal(at));
  });
  connect(ui_.call_edit, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ui_.call_edit_menu->popup(ui_.call_edit->mapToGlobal(at)); });
  ui_.call_edit->installEventFilter(this);
  ui_.tool_bar_controls->installEventFilter(this);
  ui_.status_bar->installEventFilter(this);
}

}  // namespace tovalin
