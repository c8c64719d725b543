#pragma once
// AdvancedSearchPanel: the advanced search over the grid. Eight criterion
// boxes, the first-letter and call-format switches, the "Search" and "Similar"
// scans of the whole database, "Clear", "Close", and two help panels (the
// first-names list and the criteria help). The window makes it inside a frame
// of its own and lends it the rest through AdvancedSearchHost.
//
// Where to find what:
//   advanced_search_panel.cpp          the filters, "Clear" and "Close", the help
//                                      panels, dragging the panel
//   advanced_search_panel_layout.cpp   the controls and their places
//   advanced_search_panel_scans.cpp    "Search" and "Similar"

#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "app/command_button.h"
#include "app/window_scan.h"
#include "core/search/record_criteria.h"
#include "core/search/scan_hooks.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;

namespace tovalin {

class CriteriaHelpPanel;
class FirstNamesPanel;
class LedIndicator;
class PieProgressBar;

// What the panel needs of the window around it (main_window_panel_host.cpp).
class AdvancedSearchHost {
 public:
  virtual ~AdvancedSearchHost() = default;

  // The window's one scan; the panel's scans run through it.
  virtual WindowScan& Scan() = 0;
  // The tool bar's call box and Search button: a scan disables the box and
  // takes the "Not found" row's text from it. The call box's pop-up menu
  // ("Paste Last Call") serves the panel's "Call:" box as well.
  virtual QLineEdit& LookupCallEdit() = 0;
  virtual QAbstractButton& LookupSearchButton() = 0;
  virtual QMenu& PasteLastCallMenu() = 0;
  virtual std::filesystem::path Database() const = 0;
  // The record count of the last build: 100 % of the progress bar.
  virtual int RecordCount() const = 0;
  // The result grid: the accepted lines a scan hands over together.
  virtual void BreakOutCalls(const WindowScan::LineBatch& lines) = 0;
  // The "Not found" row with its notice; the search log does not get it.
  virtual void GridAddNotFoundRow(const QString& text) = 0;
  virtual void SetOptimalGridCellWidth() = 0;
  virtual void GridAutoScroll() = 0;
  virtual void ClearSelection() = 0;
  virtual bool RecordFound() const = 0;
  virtual void SetRecordFound(bool found) = 0;
  // Messages through the window's dialog seam; the mouse pointer first moves
  // to its place relative to the desktop's centre.
  virtual void Warn(const QString& text, QPoint pointer) = 0;
  virtual bool Ask(const QString& text, QPoint pointer) = 0;
  // The error box, for a database that cannot be read during a scan.
  virtual void ShowError(const QString& text) = 0;
  // A click on one of the panel's caption labels: it closes the download
  // instructions.
  virtual void CaptionLabelClicked() = 0;
};

// Pointer offsets from the desktop's centre before each message.
inline constexpr QPoint kPointerSpecialChars{10, 25};
inline constexpr QPoint kPointerNotBuilt{10, 35};
inline constexpr QPoint kPointerClearQuestion{-25, 35};

// The progress of a scan: 100 x lines read / RecordCount rounded to a whole
// percentage, at most 100 (also when RecordCount is 0 or smaller than the
// database, as after a database replaced without a build).
int ScanProgressPercent(uint64_t lines_read, int64_t record_count);

// The panel's controls. Each has a component name as its Qt object name;
// main_window_layout.cpp holds the one table of those names.
struct AdvancedSearchPanelUi {
  QLabel* title_label = nullptr;  // "Advanced Search"
  LedIndicator* scan_led = nullptr;
  PieProgressBar* scan_progress = nullptr;
  CommandButton* first_names_button = nullptr;    // the left "?"
  CommandButton* criteria_help_button = nullptr;  // the right "?"
  // The criterion boxes, top to bottom, each behind its caption.
  QLabel* call_label = nullptr;
  QLineEdit* call_edit = nullptr;
  QCheckBox* first_letter_check = nullptr;  // in front of the name's caption
  QLabel* name_label = nullptr;             // "Name:", or "1st letter/" in first-letter mode
  QLabel* first_name_label = nullptr;       // "1st name:", shown in first-letter mode
  QLineEdit* name_edit = nullptr;
  QLabel* address_label = nullptr;
  QLineEdit* address_edit = nullptr;
  QLabel* po_box_label = nullptr;
  QLineEdit* po_box_edit = nullptr;
  QLabel* town_label = nullptr;
  QLineEdit* town_edit = nullptr;
  QLabel* state_label = nullptr;
  QLineEdit* state_edit = nullptr;
  QLabel* zip_label = nullptr;
  QLineEdit* zip_edit = nullptr;
  QLabel* class_label = nullptr;
  QLineEdit* class_edit = nullptr;
  // "Exclude" on its frame, and the call formats it excludes.
  QFrame* exclude_frame = nullptr;
  CommandButton* exclude_button = nullptr;
  std::array<QCheckBox*, 5> format_checks{};  // "1x2", "2x1", "2x2", "1x3", "2x3"
  CommandButton* search_button = nullptr;
  CommandButton* similar_button = nullptr;
  CommandButton* clear_button = nullptr;
  CommandButton* close_button = nullptr;
  QMenu* name_menu = nullptr;  // the "Name:" box's pop-up menu
  QAction* paste_name_action = nullptr;
  QTimer* search_blink_timer = nullptr;
  QTimer* similar_blink_timer = nullptr;
  CriteriaHelpPanel* criteria_help = nullptr;
  FirstNamesPanel* first_names = nullptr;
};

class AdvancedSearchPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 443;
  static constexpr int kHeight = 329;
  static constexpr int kHelpTop = 29;  // the help panels' distance from the top

  AdvancedSearchPanel(AdvancedSearchHost& host, QWidget* parent);
  ~AdvancedSearchPanel() override;

  const AdvancedSearchPanelUi& Ui() const { return ui_; }
  // The criterion boxes by number, in the order of their keys in the
  // placement store: 1 Call, 2 Name, 3 Address, 4 Town, 5 State, 6 Zip,
  // 7 Class, 8 PO Box.
  QLineEdit* Box(int n) const { return boxes_[n - 1]; }
  // The call-format boxes: 1 "1x2", 2 "2x1", 3 "2x2", 4 "1x3", 5 "2x3".
  QCheckBox* FormatBox(int n) const { return ui_.format_checks[n - 1]; }

  // Whether "Search" or "Similar" runs (and has not been asked to stop).
  bool AdvancedRunning() const;
  bool SimilarRunning() const;
  bool AnyScanRunning() const { return AdvancedRunning() || SimilarRunning(); }

  // Replaces the first-names list (names.dat, one name a line).
  void SetFirstNames(const QString& text);
  // Colours the "Exclude" frame and caption from the five call-format boxes.
  void UpdateExcludeLook();

 public slots:
  void RunAdvancedSearch();  // "Search", or Enter in a box
  void RunSimilarSearch();   // "Similar"
  void OnClearClicked();
  void OnCloseClicked();
  void OnFirstNamesToggled();
  void OnCriteriaHelpToggled();
  void CloseCriteriaHelp();
  void CloseFirstNames();
  void OnFirstNameClicked();
  void OnPasteName();  // "Paste in focused name"
  void OnExcludeClicked();
  void OnFormatCheckClicked();
  void OnFirstLetterToggled();
  void OnSearchBlink();
  void OnSimilarBlink();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // advanced_search_panel_layout.cpp
  void BuildLayout();
  // advanced_search_panel.cpp
  void ConnectHandlers();
  void UpdateSwitches();
  void SetBoxesEnabled(bool enabled);
  bool AnyBoxFilled() const;
  // Stops the running "Search" or "Similar", as a second press of its button does.
  void StopScan();
  void ToggleHelp(CommandButton* button, QWidget* help, CommandButton* other_button,
                  QWidget* other_help);
  // advanced_search_panel_scans.cpp
  AdvancedBoxes BoxTexts() const;
  // False, after the warning and with the call box emptied, when the database
  // is not built.
  bool DatabaseReady(const std::filesystem::path& database);
  // The core scan one of the two buttons runs over the boxes' texts, on the
  // scan's own thread.
  using BoxScan =
      std::function<ScanResult(const std::filesystem::path& database, const AdvancedBoxes& boxes,
                               const ScanHooks& hooks, const LineSink& accepted)>;
  // A press of "Search" or "Similar", by the rule at the top of
  // advanced_search_panel_scans.cpp. boxes_allow_scan checks the boxes and
  // shows why they do not allow one. When the press starts a scan: the running
  // look ("Searching" on the button, the call box and the criterion boxes
  // disabled, the blink), the scan through the window's WindowScan with the
  // progress shown at every turn, each accepted line added to the grid and the
  // columns fitted, the idle look again at a stop; then the scan's result.
  // Nothing when the press starts no scan.
  std::optional<ScanResult> PressScanButton(ScanKind kind, CommandButton* button,
                                            const QString& idle_caption, QTimer* blink_timer,
                                            const std::function<bool()>& boxes_allow_scan,
                                            const BoxScan& scan);
  void EndScanLook(CommandButton* button, const QString& idle_caption, QTimer* blink_timer);

  AdvancedSearchHost& host_;
  AdvancedSearchPanelUi ui_;
  std::array<QLineEdit*, 8> boxes_{};
  LiveSwitches switches_;  // the filters as the running scan reads them per line
  CaptionBlink search_blink_;
  CaptionBlink similar_blink_;
  QString picked_name_;  // the first-names line clicked last
  // Dragging the panel by its background.
  bool dragging_ = false;
  QPoint drag_offset_;
};

}  // namespace tovalin
