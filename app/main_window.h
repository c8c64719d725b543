#pragma once
// MainWindow, the program's one window: the tool bar with the call lookup and
// "Create Database", the result grid, the status bar and the overlay panels
// (the build's progress, the download instructions, the advanced search).
//
// Where to find what:
//   main_window.cpp            creation, first activation, closing, Quit, the
//                              download instructions, help, the advanced-search
//                              toggle, routing of mouse and key events
//   main_window_layout.cpp     the controls and their places, and the table of
//                              their component names (their Qt object names,
//                              which Tovalin.ini keys them by)
//   main_window_lookup.cpp     the call lookup, its notices and the history
//   main_window_build.cpp      "Create Database" and the build panel
//   main_window_grid.cpp       the grid commands (sort, editing, expand, clear...)
//   main_window_exports.cpp    the clipboard copies and "Save grid to file"
//   main_window_panel_host.cpp what the window lends its advanced-search panel
//   main_window_download.cpp   the controls of "Download", "Update" and the
//                              addresses, and what DownloadCommands asks of it

#include <QPoint>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/advanced_search_panel.h"
#include "app/command_button.h"
#include "app/download_commands.h"
#include "app/persistent_form.h"
#include "app/window_scan.h"
#include "app/window_timings.h"
#include "core/base/program_folder.h"
#include "core/search/lookup_index.h"
#include "grid/search_log.h"

class QAbstractButton;
class QAction;
class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTimer;
class QWidget;

namespace tovalin {

class Dialogs;
class GlobalHotKey;
class GridModel;
class HoverButton;
class LedIndicator;
class PieProgressBar;
class ResultGridView;
class SaveDialogSettings;
class BuildPanelCallbacks;
struct ExportOutcome;

// The window's controls. Each has a component name as its Qt object name;
// main_window_layout.cpp holds the one table of those names.
struct MainWindowUi {
  QWidget* client = nullptr;  // the central widget: tool bar over grid
  // The tool bar: an outer raised panel and the panel that holds the controls,
  // each button in a small lowered bevel panel of its own.
  QFrame* tool_bar = nullptr;
  QFrame* tool_bar_controls = nullptr;
  QFrame* download_instructions_bevel = nullptr;
  CommandButton* download_instructions_button = nullptr;  // "?" in the top left corner
  QFrame* create_database_bevel = nullptr;
  CommandButton* create_database_button = nullptr;
  LedIndicator* lookup_led = nullptr;
  QFrame* search_bevel = nullptr;
  CommandButton* search_button = nullptr;
  QLineEdit* call_edit = nullptr;
  QLabel* notice_label = nullptr;  // the red notice over the call box
  QFrame* advanced_search_bevel = nullptr;
  CommandButton* advanced_search_button = nullptr;  // the magnifier
  QFrame* expand_bevel = nullptr;
  CommandButton* expand_button = nullptr;
  QFrame* editing_bevel = nullptr;
  CommandButton* editing_button = nullptr;
  QFrame* sort_bevel = nullptr;
  CommandButton* sort_button = nullptr;
  QFrame* quit_bevel = nullptr;
  CommandButton* quit_button = nullptr;
  QFrame* help_bevel = nullptr;
  CommandButton* help_button = nullptr;  // "?" in the top right corner: the help file

  ResultGridView* grid_view = nullptr;
  QStatusBar* status_bar = nullptr;
  QLabel* status_text = nullptr;  // the history of looked-up calls

  // The build panel over the tool bar while "Create Database" runs.
  QFrame* build_panel = nullptr;
  PieProgressBar* build_progress = nullptr;
  LedIndicator* build_led = nullptr;
  QLabel* process_caption = nullptr;      // "[Process 1 of 8]"
  QLabel* process_description = nullptr;  // what the process does

  // The download instructions.
  QFrame* download_panel = nullptr;
  QLabel* download_intro_label = nullptr;
  QLineEdit* download_address_edit = nullptr;
  HoverButton* go_button = nullptr;  // opens the download page
  QLabel* service_label = nullptr;
  QLabel* licenses_label = nullptr;
  QLabel* download_picture = nullptr;
  QLabel* download_steps_label = nullptr;
  // Getting the files from the FCC (DownloadCommands): the buttons beside
  // "Go", the addresses over the picture, and in the status bar the progress.
  HoverButton* download_button = nullptr;
  HoverButton* update_button = nullptr;
  HoverButton* addresses_button = nullptr;
  QFrame* addresses_panel = nullptr;
  QLabel* weekly_address_label = nullptr;
  QLineEdit* weekly_address_edit = nullptr;
  QLabel* daily_address_label = nullptr;
  QLineEdit* daily_address_edit = nullptr;
  QLabel* addresses_note = nullptr;
  HoverButton* addresses_close_button = nullptr;
  QLabel* download_status = nullptr;
  PieProgressBar* download_progress = nullptr;

  // The advanced search: a raised frame that holds the panel.
  QFrame* advanced_search_frame = nullptr;
  AdvancedSearchPanel* advanced_search_panel = nullptr;

  // The grid's pop-up menu.
  QMenu* grid_menu = nullptr;
  QAction* clear_grid_action = nullptr;
  QAction* copy_cell_action = nullptr;
  QAction* copy_row_action = nullptr;
  QAction* copy_mailing_action = nullptr;
  QAction* copy_address_action = nullptr;
  QAction* save_grid_action = nullptr;
  QAction* renumber_rows_action = nullptr;
  QAction* auto_scroll_action = nullptr;
  // The call box's pop-up menu, shared with the advanced search's "Call:" box.
  QMenu* call_edit_menu = nullptr;
  QAction* paste_last_call_action = nullptr;

  QTimer* lookup_blink_timer = nullptr;
  GlobalHotKey* clear_grid_hot_key = nullptr;
  SaveDialogSettings* save_dialog = nullptr;
};

class MainWindow : public PersistentForm, private AdvancedSearchHost, private DownloadHost {
  Q_OBJECT

 public:
  static constexpr int kWidth = 807;
  static constexpr int kHeight = 572;
  static constexpr int kMinWidth = 799;
  static constexpr int kMinHeight = 572;

  // folder says where FCCdatabase/, system/, Tovalin.ini and the help are;
  // dialogs is the seam every message box and shell "Open" goes through (the
  // real ones when null).
  explicit MainWindow(ProgramFolder folder = RunningProgramFolder(),
                      std::shared_ptr<Dialogs> dialogs = nullptr, WindowTimings timings = {},
                      QWidget* parent = nullptr);
  // A program folder that holds everything.
  explicit MainWindow(const std::filesystem::path& program_folder,
                      std::shared_ptr<Dialogs> dialogs = nullptr, WindowTimings timings = {},
                      QWidget* parent = nullptr)
      : MainWindow(ProgramFolder(program_folder), std::move(dialogs), timings, parent) {}
  ~MainWindow() override;

  // --- Window state --------------------------------------------------------
  const MainWindowUi& Ui() const { return ui_; }
  const ProgramFolder& Folder() const { return folder_; }
  GridModel& Grid() { return *grid_; }
  const LookupIndex& Index() const { return index_; }
  bool FirstActivation() const { return first_activation_; }
  const std::string& SettingsFlags() const { return settings_flags_; }
  int RecordCount() const override { return record_count_; }
  const QString& LastCall() const { return last_call_; }
  bool BuildRunning() const { return build_running_; }
  // "Download", "Update" and the addresses.
  DownloadCommands& Downloads();
  // Set when a fatal build error ended the program.
  bool ProgramEnded() const { return program_ended_; }
  // The status bar's text: the history of looked-up calls.
  QString StatusText() const;
  void SetStatusText(const QString& text);

  // --- Handlers ------------------------------------------------------------
 public slots:
  void OnActivated();  // only the first activation does something
  void OnQuitClicked();
  void OnDownloadInstructionsToggled();
  void OnGoClicked();
  void OnHelpClicked();
  void OnAdvancedSearchClicked();
  void OnCreateDatabaseClicked();
  // Lookup.
  void OnSearchClicked();
  void OnCallEditClicked();
  void OnPasteLastCall();
  void OnLookupBlink();
  // Grid.
  void OnGridCellClicked();
  void OnGridCellSelected(int col, int row);
  void OnSortToggled();
  void OnEditingToggled();
  void OnExpandToggled();
  void OnClearGrid();
  void OnRenumberRows();
  void OnAutoScrollToggled();
  // Exports.
  void OnCopyCell();
  void OnCopyRow();
  void OnCopyMailing();
  void OnCopyAddress();
  void OnSaveGrid();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class BuildPanelCallbacks;

  // Creation, closing and the shared pieces (main_window.cpp).
  void LoadStartState();
  bool SaveOnClose();
  void CloseDownloadInstructions();
  void ConnectHandlers();
  // Moves the mouse pointer to the desktop's centre plus offset.
  void MovePointer(QPoint offset_from_centre);
  // The error box (also for the advanced-search panel).
  void ShowError(const QString& text) override;
  // Layout (main_window_layout.cpp).
  void CreateControls();
  void CreateToolBar();
  void CreateBuildPanel();
  void CreateDownloadPanel();
  void CreateAdvancedSearch();
  void CreateDownloadControls();
  void CreateMenus();
  void NameComponents();
  // Lookup (main_window_lookup.cpp).
  bool OnCallEditKey(int key);
  void RunLookupScan(const std::string& text);
  void EndLookup(const QString& text, const ScanResult& result, const std::string& log_error);
  void ShowLookupIdle();
  void AddToHistory(const QString& text);
  // The one-second red notice over the call box.
  void ShowNotice(const QString& text);
  // Adds the "Not found" row for text; with log_it the lookup's not-found
  // line goes to the search log once the row's cells are filled. The notice
  // "Call not found" shows before the new empty row is added.
  void GridAddNotFoundRow(const QString& text, bool log_it);
  // Build (main_window_build.cpp).
  void RunBuild(fetch::WeeklyUnpack* unpack) override;
  void ShowBuildPanel();
  void EndBuild(const BuildResult& result, int32_t record_count, PositionIndex positions);
  bool ConfirmBuild(const QString& text) override;
  std::unique_ptr<BuildCallbacks> BeginWorkerBuild() override;
  void EndWorkerBuild(const BuildResult& result, int32_t record_count,
                      PositionIndex positions) override;
  void ShowProcess(const QString& caption, const QString& description);
  void Pause(int milliseconds) const;
  void BlockInput(bool block);
  void EndProgram();
  static bool IsUserInput(const QEvent* event);
  // Grid (main_window_grid.cpp); the advanced-search panel uses these too.
  void ClearSelection() override;
  void SetOptimalGridCellWidth() override;
  void GridAutoScroll() override;
  // Exports (main_window_exports.cpp).
  void ApplyExport(const ExportOutcome& outcome);
  // The rest of AdvancedSearchHost (main_window_panel_host.cpp).
  WindowScan& Scan() override { return scan_; }
  QLineEdit& LookupCallEdit() override;
  QAbstractButton& LookupSearchButton() override;
  QMenu& PasteLastCallMenu() override;
  std::filesystem::path Database() const override;
  void BreakOutCalls(const WindowScan::LineBatch& lines) override;
  void GridAddNotFoundRow(const QString& text) override;
  bool RecordFound() const override;
  void SetRecordFound(bool found) override;
  void Warn(const QString& text, QPoint pointer) override;
  bool Ask(const QString& text, QPoint pointer) override;
  void CaptionLabelClicked() override;
  // The rest of DownloadHost (main_window_download.cpp).
  QWidget* HostWindow() override;
  Dialogs& HostDialogs() override;
  std::filesystem::path FccFolder() const override;
  std::filesystem::path SettingsFile() const override;
  bool HostScanBusy() const override;
  bool HostBuildRunning() const override;

  MainWindowUi ui_;
  ProgramFolder folder_;
  std::shared_ptr<Dialogs> dialogs_;
  WindowTimings timings_;
  std::unique_ptr<GridModel> grid_;
  SearchLog search_log_;
  LookupIndex index_;
  WindowScan scan_;
  CaptionBlink lookup_blink_;
  bool first_activation_ = true;
  bool first_shown_ = false;
  std::string settings_flags_;
  int32_t record_count_ = 0;
  QString last_call_;
  bool build_running_ = false;
  bool input_blocked_ = false;
  bool program_ended_ = false;
  // Last, so that its worker thread has ended before the rest goes.
  std::unique_ptr<DownloadCommands> downloads_;
};

}  // namespace tovalin
