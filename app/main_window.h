#pragma once
// TForm1, the program's one window: the tool bar with the lookup and the build,
// the result grid, the status bar and the overlay panels. Handlers keep the
// names of the window's events (FormCreate, SpeedButton1Click, ...); controls
// keep their component names, which are also their Qt object names.

#include <QPoint>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/persistent_form.h"
#include "core/base/program_folder.h"
#include "core/search/lookup_index.h"
#include "core/search/scan_hooks.h"
#include "grid/search_log.h"

class QAction;
class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTimer;

namespace tovalin {

class Dialogs;
class GridModel;
struct ExportOutcome;
class SaveDialogSettings;
class TAdvancedPanel;
class HoverButton;
class GlobalHotKey;
class LedIndicator;
class PieProgressBar;
class TSpeedButton;
class TStringGridView;
class WindowBuildCallbacks;

class TForm1 : public TPersistentForm {
  Q_OBJECT

 public:
  static constexpr int kWidth = 807;
  static constexpr int kHeight = 572;
  static constexpr int kMinWidth = 799;
  static constexpr int kMinHeight = 572;
  // The Call column's width while a wild-card lookup runs.
  static constexpr int kWildCardCallWidth = 54;

  // program_folder holds system/, FCCdatabase/ and Tovalin.ini; dialogs is the
  // seam every message box goes through (the real boxes when null).
  explicit TForm1(std::filesystem::path program_folder = ExecutableFolder(),
                  std::shared_ptr<Dialogs> dialogs = nullptr, QWidget* parent = nullptr);
  ~TForm1() override;

  // --- Window state --------------------------------------------------------
  const ProgramFolder& Folder() const { return folder_; }
  Dialogs& Dlg() { return *dialogs_; }
  GridModel& Grid() { return *grid_; }
  const LookupIndex& Index() const { return index_; }
  bool FirstActivation() const { return first_activation_; }
  const std::string& SettingsFlags() const { return settings_flags_; }
  int32_t RecordCount() const { return record_count_; }
  const QString& LastCall() const { return last_call_; }
  // True while a lookup, an advanced or a similar scan runs.
  bool SearchRunning() const;
  bool BuildRunning() const { return build_running_; }
  // Set when a fatal build error ended the program.
  bool ProgramEnded() const { return program_ended_; }

  // --- Shared pieces the lookup and the advanced-search panel use ----------
  void ClearSelection();
  void SetOptimalGridCellWidth();
  void GridAutoScroll();
  // Adds a row for a database line. False when the existing search log could
  // not be written: the error box has shown why and the running advanced or
  // similar scan has been stopped.
  bool BreakOutCall(std::string_view line);
  // Adds the "Not found" row for text; with log_it the lookup's not-found
  // line goes to the search log once the row's cells are filled. The notice
  // "Call not found" shows before the new empty row is added.
  void GridAddNotFoundRow(const QString& text, bool log_it);
  // The one-second red notice over the call box.
  void ShowNotice(const QString& text);
  // Moves the mouse pointer to the desktop's centre plus offset.
  void MovePointer(QPoint offset_from_centre);
  // The status bar's text: the history of looked-up calls.
  QString StatusText() const;
  void SetStatusText(const QString& text);
  // Shows an error in the error box (the text, a full stop rule, the title).
  void ShowError(const QString& text);

  // How long the build panel's pauses last, as a fraction of their written
  // length (1 in the program; tests shorten them).
  static void SetPauseScale(double scale);
  // How long the notices stay, in milliseconds (1000 in the program).
  static void SetNoticeMilliseconds(int milliseconds);
  // How often a lookup lets pending events run, in milliseconds (20 in the
  // program; tests use 0 to serve events every few lines).
  static void SetTimeSliceMilliseconds(int milliseconds);
  static int TimeSliceMilliseconds();

  // --- Handlers ------------------------------------------------------------
 public slots:
  void FormCreate();
  void FormActivate();
  void FormPaint();
  bool FormClose();
  void SpeedButton13Click();   // "Quit"
  void SpeedButton17Click();   // download-instructions toggle
  void Label2Click();          // a click on the download panel
  void EncartaButton1Click();  // "Go"
  void SpeedButton3Click();    // help file
  void SpeedButton4Click();    // advanced-search toggle
  void SpeedButton7Click();    // "Create Database"
  // Lookup.
  void SpeedButton1Click();  // "Search"
  bool Edit1KeyPress(int key);
  void Edit1Click();
  void PasteLast1Click();
  void fisHotKey1HotKey();
  void Timer1Timer();
  // Grid.
  void StringGrid1Click();
  void StringGrid1SelectCell(int col, int row);
  void SpeedButton12Click();  // "Sort"
  void SpeedButton8Click();   // "Editing"
  void SpeedButton2Click();   // "Expand"
  void Cleargrid1Click();
  void RenumberRows1Click();
  void AutoScroll1Click();
  // Exports.
  void CopyCell1Click();
  void Copytoclipboard1Click();
  void CopyToClipMail1Click();
  void CopyAddress1Click();
  void SaveGrid1Click();

 public:
  // --- Controls, under their component names -------------------------------
  QFrame* Panel8 = nullptr;  // tool bar
  QFrame* Panel1 = nullptr;
  TSpeedButton* SpeedButton17 = nullptr;
  TSpeedButton* SpeedButton7 = nullptr;
  LedIndicator* LEDS1 = nullptr;
  TSpeedButton* SpeedButton1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* Panel5 = nullptr;  // notice over the call box
  TSpeedButton* SpeedButton4 = nullptr;
  TSpeedButton* SpeedButton2 = nullptr;
  TSpeedButton* SpeedButton8 = nullptr;
  TSpeedButton* SpeedButton12 = nullptr;
  TSpeedButton* SpeedButton13 = nullptr;
  TSpeedButton* SpeedButton3 = nullptr;
  TStringGridView* StringGrid1 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusBar1Text = nullptr;  // its one text
  // Build panel.
  QFrame* Panel9 = nullptr;
  PieProgressBar* PieProgressBar1 = nullptr;
  LedIndicator* LED1 = nullptr;
  QLabel* Label4 = nullptr;  // process caption
  QLabel* Label3 = nullptr;  // process description
  // Download instructions.
  QFrame* Panel10 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  HoverButton* EncartaButton1 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Label2 = nullptr;
  // Advanced search.
  QFrame* Panel15 = nullptr;
  TAdvancedPanel* AdvancedPanel = nullptr;
  // Menus, timer and the components without a look.
  QMenu* PopupMenu1 = nullptr;
  QAction* Cleargrid1 = nullptr;
  QAction* CopyCell1 = nullptr;
  QAction* Copytoclipboard1 = nullptr;
  QAction* CopyToClipMail1 = nullptr;
  QAction* CopyAddress1 = nullptr;
  QAction* SaveGrid1 = nullptr;
  QAction* RenumberRows1 = nullptr;
  QAction* AutoScroll1 = nullptr;
  QMenu* PopupMenu3 = nullptr;
  QAction* PasteLast1 = nullptr;
  QTimer* Timer1 = nullptr;
  GlobalHotKey* fisHotKey1 = nullptr;
  SaveDialogSettings* SaveDialog1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class WindowBuildCallbacks;

  // Layout (main_window_layout.cpp).
  void CreateControls();
  void CreateToolBar();
  void CreateBuildPanel();
  void CreateDownloadPanel();
  void CreateAdvancedPanel();
  void CreateMenus();
  void ConnectHandlers();
  // Lookup (lookup_controller.cpp).
  void RunLookupScan(const std::string& text);
  void EndLookup(const QString& t, const ScanResult& result, const std::string& log_error);
  void StopLookup();
  void AddToHistory(const QString& text);
  // Build (build_panel.cpp).
  void RunBuild();
  void ProcessLabel(const QString& caption, const QString& description);
  void BlockInput(bool block);
  void EndProgram();
  static void Pause(int milliseconds);
  static bool IsUserInput(const QEvent* event);
  // Exports (exports.cpp).
  void ApplyExport(const ExportOutcome& outcome);

  ProgramFolder folder_;
  std::shared_ptr<Dialogs> dialogs_;
  std::unique_ptr<GridModel> grid_;
  SearchLog search_log_;
  LookupIndex index_;
  bool first_activation_ = true;
  bool first_shown_ = false;
  std::string settings_flags_;
  int32_t record_count_ = 0;
  QString last_call_;
  int timer1_phase_ = 0;
  int lookups_running_ = 0;  // lookup scans on the stack, a stopped one included
  bool build_running_ = false;
  bool input_blocked_ = false;
  bool program_ended_ = false;
};

}  // namespace tovalin
