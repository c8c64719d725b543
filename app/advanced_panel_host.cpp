// What the main window lends its advanced-search panel, and the panel's part
// of the placement store.

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

#include "app/advanced_panel.h"
#include "app/criteria_help_panel.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/names_panel.h"
#include "app/speed_button.h"
#include "grid/grid_model.h"
#include "widgets/hover_button.h"
#include "widgets/led_indicator.h"
#include "widgets/pie_progress_bar.h"

namespace tovalin {

AdvancedPanelHost MakeAdvancedPanelHost(TForm1& form) {
  AdvancedPanelHost host;
  TForm1* window = &form;
  host.edit1 = form.Edit1;
  host.speedButton1 = form.SpeedButton1;
  host.popupMenu3 = form.PopupMenu3;
  host.programFolder = form.Folder().Root();
  host.recordCount = [window] { return window->RecordCount(); };
  host.breakOutCall = [window](std::string_view line) { window->BreakOutCall(line); };
  // The advanced search's "Not found" row is not written to the search log;
  // only the lookup logs its not-found line.
  host.addNotFoundRow = [window](const QString& call) { window->GridAddNotFoundRow(call, false); };
  host.fitColumns = [window] { window->SetOptimalGridCellWidth(); };
  host.autoScroll = [window] { window->GridAutoScroll(); };
  host.clearSelection = [window] { window->ClearSelection(); };
  host.recordFound = [window] { return window->Grid().State().record_found; };
  host.setRecordFound = [window](bool found) { window->Grid().SetRecordFound(found); };
  host.warning = [window](const QString& text, QPoint pointer) {
    window->Dlg().MovePointer(pointer);
    window->Dlg().Warning(window, text);
  };
  host.askYesNo = [window](const QString& text, QPoint pointer) {
    window->Dlg().MovePointer(pointer);
    return window->Dlg().Ask(window, text);
  };
  host.showError = [window](const QString& text) { window->ShowError(text); };
  host.captionLabelClicked = [window] { window->Label2Click(); };
  // Called only while the panel's own scans are idle, so any search the
  // window reports is its call lookup.
  host.otherSearchRunning = [window] { return window->SearchRunning(); };
  return host;
}

void TAdvancedPanel::RegisterComponents(TPersistentForm& form) {
  // In the order of the panel's design: the box texts, the six check boxes
  // and the frames' positions are what the store keeps of them.
  form.Own(Label7, "TLabel");
  form.Own(LEDS2, "TLED");
  form.Own(PieProgressBar2, "TPieProgressBar");
  form.Own(SpeedButton5, "TSpeedButton");
  form.Own(SpeedButton21, "TSpeedButton");
  for (QLineEdit* box : boxes_) form.Own(box, "TEdit");
  form.Own(CheckBox6, "TCheckBox");
  form.Own(Label8, "TLabel");
  form.Own(Label9, "TLabel");
  form.Own(Panel24, "TPanel");
  form.Own(SpeedButton14, "TSpeedButton");
  for (QCheckBox* box : formatBoxes_) form.Own(box, "TCheckBox");
  for (TSpeedButton* button : {SpeedButton6, SpeedButton11, SpeedButton10, SpeedButton9})
    form.Own(button, "TSpeedButton");
  form.Own(PopupMenu4, "TPopupMenu");
  form.Own(PasteInName1, "TMenuItem");
  form.Own(Timer2, "TTimer");
  form.Own(Timer3, "TTimer");
  form.Own(Panel17, "TPanel");
  form.Own(Panel17->Label10, "TLabel");
  form.Own(Panel16, "TPanel");
  form.Own(Panel16->Memo3, "TMemo");
  form.Own(Panel16->EncartaButton2, "TEncartaButton");
}

}  // namespace tovalin
