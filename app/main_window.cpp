// The main window's life cycle: creation, first activation, painting, closing,
// Quit, and the shell-level commands (download instructions, help, the
// advanced-search panel).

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

#include "app/advanced_panel.h"
#include "app/dialogs.h"
#include "app/grid_view.h"
#include "app/help_launcher.h"
#include "app/names_panel.h"
#include "app/speed_button.h"
#include "core/search/notices.h"
#include "grid/grid_model.h"
#include "settings/system_files.h"
#include "widgets/global_hot_key.h"
#include "widgets/hover_button.h"
#include "widgets/led_indicator.h"
#include "widgets/pie_progress_bar.h"

namespace tovalin {

namespace {

QString Latin1Text(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TForm1::TForm1(std::filesystem::path program_folder, std::shared_ptr<Dialogs> dialogs,
               QWidget* parent)
    : TPersistentForm(parent, program_folder),
      folder_(program_folder),
      dialogs_(dialogs ? std::move(dialogs) : std::make_shared<QtDialogs>()),
      grid_(std::make_unique<GridModel>()),
      search_log_(folder_.SearchLog()),
      index_(folder_.FccDir()) {
  grid_->SetSearchLog(&search_log_);
  // The handler may run from the base class's destructor, when this window's
  // members are gone: it holds only the dialogs and shows the box without a parent.
  SetPlacementErrorHandler(
      [dialogs = dialogs_](const QString& error) { dialogs->Error(nullptr, error); });
  CreateControls();
  ConnectHandlers();
  RestorePlacement();
  FormCreate();
}

TForm1::~TForm1() {
  // The grid view observes the model: let it go before the model does.
  delete StringGrid1;
  StringGrid1 = nullptr;
}

// --- Creation ------------------------------------------------------------------

void TForm1::FormCreate() {
  resize(kWidth, kHeight);
  Panel9->move(Panel9->x(), 5);
  grid_->setRowHeight(1, kDataRowHeight);
  // The grid model writes its header row when it is made; the similar-call
  // search keeps its six letter groups beside its matcher.
  index_.SetPositions(PositionIndex());

  // Each file is loaded on its own, so that a missing names list does not
  // leave the index or RecordCount unread (parm.dat would then be rewritten
  // with a count of 0 at close).
  std::string error;
  std::vector<std::string> names;
  if (LoadNamesFile(folder_.System(kNamesFile), &names, &error)) {
    QStringList lines;
    for (const std::string& name : names) lines << Latin1Text(name);
    AdvancedPanel->Panel16->SetNames(lines.join('\n'));
  } else {
    ShowError(QString::fromStdString(error));
  }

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
    SpeedButton2->SetDown(true);
    grid_->SetExpand(true);
  }
}

void TForm1::FormActivate() {
  if (!first_activation_) return;
  AdvancedPanel->UpdateExcludeLook();
  ClearSelection();
  SetOptimalGridCellWidth();
  Edit1->setFocus();
  first_activation_ = false;
}

void TForm1::FormPaint() { ClearSelection(); }

void TForm1::showEvent(QShowEvent* event) {
  TPersistentForm::showEvent(event);
  if (!first_shown_) {
    first_shown_ = true;
    // Opens centred on the desktop.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect desk = screen->availableGeometry();
      move(desk.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    QTimer::singleShot(0, this, &TForm1::FormActivate);
  }
}

void TForm1::changeEvent(QEvent* event) {
  TPersistentForm::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TForm1::paintEvent(QPaintEvent* event) {
  TPersistentForm::paintEvent(event);
  FormPaint();
}

// --- Closing -------------------------------------------------------------------

bool TForm1::FormClose() {
  settings_flags_ = WithExpandFlag(settings_flags_, SpeedButton2->isChecked());
  std::string error;
  if (!SaveParmFile(folder_.System(kParmFile), settings_flags_, record_count_, &error)) {
    ShowError(QString::fromStdString(error));
    return false;
  }
  Panel15->hide();
  return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A build cannot be interrupted; its panel says when it is done.
  if (build_running_) {
    event->ignore();
    return;
  }
  // A running search ends at its next time slice.
  if (SpeedButton1->text() == "Searching") StopLookup();
  if (AdvancedPanel->AnyScanRunning()) AdvancedPanel->StopRunningScan();
  if (!FormClose()) {
    event->ignore();
    return;
  }
  event->accept();
}

void TForm1::SpeedButton13Click() {
  // The index goes only once closing has succeeded: a failed parm.dat write
  // leaves a working window.
  // A lookup stopped by the close may still be on the stack; the index then
  // goes with the window.
  if (close() && lookups_running_ == 0) index_.SetPositions(PositionIndex());
}

// --- Download instructions, help, advanced search ------------------------------

void TForm1::SpeedButton17Click() {
  const QRect outer = frameGeometry();
  Panel10->move(outer.width() / 2 - Panel10->width() / 2,
                outer.height() / 2 - Panel10->height() / 2);
  ClearSelection();
  Edit2->setText(kFccDownloadPage);
  Panel10->setVisible(SpeedButton17->isChecked());
  if (Panel10->isVisible()) Panel10->raise();
}

void TForm1::Label2Click() {
  SpeedButton17->SetDown(false);
  Panel10->hide();
}

void TForm1::EncartaButton1Click() { OpenFccDownloadPage(); }

void TForm1::SpeedButton3Click() {
  OpenProgramHelp(QString::fromStdString(folder_.Root().string()));
}

void TForm1::SpeedButton4Click() {
  if (!Panel15->isVisible()) {
    Panel10->hide();
    SpeedButton17->SetDown(false);
    Edit1->setEnabled(false);
    SpeedButton1->setEnabled(false);
    ClearSelection();
    Panel15->show();
    Panel15->raise();
    AdvancedPanel->Edit1AS->setFocus();
  } else {
    Edit1->setEnabled(true);
    SpeedButton1->setEnabled(true);
    ClearSelection();
    Panel15->hide();
    Edit1->setFocus();
  }
}

// --- Shared pieces ------------------------------------------------------------

void TForm1::ClearSelection() { grid_->ClearSelection(); }

void TForm1::SetOptimalGridCellWidth() { grid_->SetOptimalGridCellWidth(); }

bool TForm1::BreakOutCall(std::string_view line) {
  std::string error;
  if (grid_->BreakOutCall(line, &error) || error.empty()) return true;
  if (AdvancedPanel->AnyScanRunning()) AdvancedPanel->StopRunningScan();
  ShowError(Latin1Text(error));
  return false;
}

void TForm1::GridAddNotFoundRow(const QString& text, bool log_it) {
  const QByteArray bytes = text.toLatin1();
  const std::string_view searched(bytes.constData(), static_cast<size_t>(bytes.size()));
  grid_->GridAddNotFoundRow(searched);
  std::string error;
  if (log_it && !search_log_.AppendNotFound(searched, &error)) ShowError(Latin1Text(error));
  ShowNotice(Latin1Text(kNoticeCallNotFound));
}

void TForm1::MovePointer(QPoint offset_from_centre) { dialogs_->MovePointer(offset_from_centre); }

void TForm1::ShowError(const QString& text) { dialogs_->Error(this, text); }

bool TForm1::SearchRunning() const {
  return lookups_running_ > 0 || SpeedButton1->text() == "Searching" ||
         AdvancedPanel->AnyScanRunning();
}

// --- Events --------------------------------------------------------------------

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // While a build runs the window takes no input (its dialogs do).
  if (input_blocked_ && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this && IsUserInput(event))
    return true;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (watched == Edit1) Edit1Click();
      if (watched == Panel10 || watched == Label1 || watched == Label2 || watched == Label5 ||
          watched == Label6 || watched == Image1) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
          Label2Click();
          return true;
        }
      }
      break;
    case QEvent::MouseButtonDblClick:
      if (watched == Panel1 || watched == StatusBar1) {
        Cleargrid1Click();
        return true;
      }
      break;
    case QEvent::KeyPress:
      if (watched == Edit1) return Edit1KeyPress(static_cast<QKeyEvent*>(event)->key());
      break;
    default:
      break;
  }
  return TPersistentForm::eventFilter(watched, event);
}

void TForm1::ConnectHandlers() {
  connect(SpeedButton13, &QToolButton::clicked, this, &TForm1::SpeedButton13Click);
  connect(SpeedButton17, &QToolButton::clicked, this, &TForm1::SpeedButton17Click);
  connect(EncartaButton1, &HoverButton::Clicked, this, &TForm1::EncartaButton1Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
  connect(SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
  connect(SpeedButton7, &QToolButton::clicked, this, &TForm1::SpeedButton7Click);
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
  connect(PasteLast1, &QAction::triggered, this, &TForm1::PasteLast1Click);
  connect(fisHotKey1, &GlobalHotKey::Triggered, this, &TForm1::fisHotKey1HotKey);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  connect(SpeedButton12, &QToolButton::clicked, this, &TForm1::SpeedButton12Click);
  connect(SpeedButton8, &QToolButton::clicked, this, &TForm1::SpeedButton8Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
  connect(Cleargrid1, &QAction::triggered, this, &TForm1::Cleargrid1Click);
  connect(RenumberRows1, &QAction::triggered, this, &TForm1::RenumberRows1Click);
  connect(AutoScroll1, &QAction::triggered, this, &TForm1::AutoScroll1Click);
  connect(CopyCell1, &QAction::triggered, this, &TForm1::CopyCell1Click);
  connect(Copytoclipboard1, &QAction::triggered, this, &TForm1::Copytoclipboard1Click);
  connect(CopyToClipMail1, &QAction::triggered, this, &TForm1::CopyToClipMail1Click);
  connect(CopyAddress1, &QAction::triggered, this, &TForm1::CopyAddress1Click);
  connect(SaveGrid1, &QAction::triggered, this, &TForm1::SaveGrid1Click);
  connect(StringGrid1, &TStringGridView::SelectCell, this, &TForm1::StringGrid1SelectCell);
  connect(StringGrid1, &TStringGridView::CellClicked, this, &TForm1::StringGrid1Click);
  connect(StringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    PopupMenu1->popup(StringGrid1->viewport()->mapToGlobal(at));
  });
  connect(Edit1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu3->popup(Edit1->mapToGlobal(at)); });
  Edit1->installEventFilter(this);
  Panel1->installEventFilter(this);
  StatusBar1->installEventFilter(this);
}

}  // namespace tovalin
