// Getting the FCC files from the window: the controls of DownloadCommands
// ("Download", "Update" and "Addresses" on the download-instructions panel, the
// address boxes over its picture, the progress bar and text in the status
// bar) and what the commands ask of the window.

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <algorithm>

#include "app/download_commands.h"
#include "app/main_window.h"
#include "app/window_font.h"
#include "widgets/hover_button.h"
#include "widgets/pie_progress_bar.h"

namespace tovalin {

namespace {

// A button in the look of "Go", as wide as its caption needs.
HoverButton* MakeHoverButton(QWidget* parent, const QString& caption) {
  auto* button = new HoverButton(parent);
  button->SetCaption(caption);
  button->setFont(WindowFont(8));
  button->resize(QFontMetrics(button->font()).horizontalAdvance(caption) + 14, 18);
  // A click on a button is its own, never a click on the panel (which closes it).
  button->setAttribute(Qt::WA_NoMousePropagation);
  return button;
}

QLabel* MakeAddressLabel(QWidget* parent, const QString& caption, int y) {
  auto* label = new QLabel(caption, parent);
  label->setFont(WindowFont(8));
  label->setGeometry(8, y, 429, 14);
  return label;
}

QLineEdit* MakeAddressEdit(QWidget* parent, int y) {
  auto* edit = new QLineEdit(parent);
  edit->setFont(WindowFont(8));
  edit->setGeometry(8, y, 429, 20);
  return edit;
}

}  // namespace

void MainWindow::CreateDownloadControls() {
  QFrame* panel = ui_.download_panel;
  // The three buttons, one under the other and as wide as the widest, end
  // under "Go", right of the picture.
  ui_.download_button = MakeHoverButton(panel, "Download");
  ui_.update_button = MakeHoverButton(panel, "Update");
  ui_.addresses_button = MakeHoverButton(panel, "Addresses");
  const HoverButton* buttons[] = {ui_.download_button, ui_.update_button, ui_.addresses_button};
  int width = 0;
  for (const HoverButton* b : buttons) width = std::max(width, b->width());
  const int right = ui_.go_button->geometry().right() + 1;
  int y = ui_.download_picture->y() + 4;
  for (HoverButton* b : {ui_.download_button, ui_.update_button, ui_.addresses_button}) {
    b->setGeometry(right - width, y, width, b->height());
    y += b->height() + 6;
  }
  ui_.download_button->setToolTip("Download the FCC's weekly file l_amat.zip, then build");
  ui_.update_button->setToolTip("Download the FCC's daily files, apply them and build");
  ui_.addresses_button->setToolTip("Where Download and Update get the files");

  // The addresses, over the written steps while they are shown.
  QFrame* addresses = ui_.addresses_panel = new QFrame(panel);
  addresses->setFrameShape(QFrame::Panel);
  addresses->setFrameShadow(QFrame::Raised);
  addresses->setAutoFillBackground(true);
  addresses->setGeometry(ui_.download_steps_label->geometry());
  addresses->setAttribute(Qt::WA_NoMousePropagation);
  addresses->hide();
  ui_.weekly_address_label =
      MakeAddressLabel(addresses, "Address of the weekly file (l_amat.zip):", 5);
  ui_.weekly_address_edit = MakeAddressEdit(addresses, 20);
  ui_.daily_address_label = MakeAddressLabel(
      addresses, "Address of the folder of the daily files (l_am_sun.zip ... l_am_sat.zip):", 45);
  ui_.daily_address_edit = MakeAddressEdit(addresses, 60);
  ui_.addresses_note = MakeAddressLabel(addresses, "An empty box means the FCC's own address.", 90);
  ui_.addresses_close_button = MakeHoverButton(addresses, "Close");
  ui_.addresses_close_button->move(addresses->width() - 10 - ui_.addresses_close_button->width(),
                                   88);

  // The status bar: the text, then the bar (shown while a command runs).
  ui_.download_status = new QLabel(ui_.status_bar);
  ui_.download_status->setFont(WindowFont(8));
  // Room for a progress line; the lookup history keeps the rest.
  ui_.download_status->setMaximumWidth(480);
  ui_.status_bar->addPermanentWidget(ui_.download_status);
  PieProgressBar* progress = ui_.download_progress = new PieProgressBar(ui_.status_bar);
  progress->setFixedSize(120, 15);
  progress->SetBarColor(kNavy);
  progress->SetDecimals(0);
  progress->SetMax(100);
  progress->SetTextUnit("%");
  {
    QFont small(WindowFontFamily());
    small.setPixelSize(9);
    progress->setFont(small);
  }
  ui_.status_bar->addPermanentWidget(progress);
  progress->hide();
}

DownloadCommands& MainWindow::Downloads() { return *downloads_; }

QWidget* MainWindow::HostWindow() { return this; }

Dialogs& MainWindow::HostDialogs() { return *dialogs_; }

std::filesystem::path MainWindow::FccFolder() const { return folder_.FccDir(); }

std::filesystem::path MainWindow::SettingsFile() const { return PlacementFileName().toStdString(); }

bool MainWindow::HostScanBusy() const { return scan_.Busy(); }

bool MainWindow::HostBuildRunning() const { return build_running_; }

}  // namespace tovalin
