#pragma once
// The advanced-search panel (Panel15's content): eight criterion boxes, the
// first-letter and call-format switches, the "Search" and "Similar" scans over
// the whole database, and the two help panels. The main window constructs it
// into Panel15 and lends it the few things of its own that the panel uses
// (AdvancedPanelHost); everything else lives here.

#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/search/record_criteria.h"
#include "core/search/scan_hooks.h"

class QAbstractButton;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QTimer;

namespace tovalin {

class TCriteriaHelpPanel;
class TForm1;
class TPersistentForm;
class TNamesPanel;
class LedIndicator;
class PieProgressBar;
class TSpeedButton;

// What the main window lends the panel. Every member is optional so that the
// panel can be built and shown on its own; the window fills all of them.
struct AdvancedPanelHost {
  QLineEdit* edit1 = nullptr;               // the tool bar's call box
  QAbstractButton* speedButton1 = nullptr;  // the tool bar's "Search"
  QMenu* popupMenu3 = nullptr;              // "Paste Last Call", shared with Edit1
  std::filesystem::path programFolder;      // FCCdatabase/ lies beneath it
  std::function<int()> recordCount;         // 100 % of the progress bar
  // The result grid.
  std::function<void(std::string_view line)> breakOutCall;  // BreakOutCall
  std::function<void(const QString& call)> addNotFoundRow;  // row + 1 s notice
  std::function<void()> fitColumns;                         // SetOptimalGridCellWidth
  std::function<void()> autoScroll;                         // GridAutoScroll
  std::function<void()> clearSelection;                     // no highlighted cell
  std::function<bool()> recordFound;                        // record_found
  std::function<void(bool)> setRecordFound;
  // Messages: every one goes through the window's dialog seam, which also moves
  // the mouse pointer to its place relative to the desktop's centre first.
  std::function<void(const QString& text, QPoint pointer)> warning;
  // The error box, for a database that cannot be read during a scan.
  std::function<void(const QString& text)> showError;
  std::function<bool(const QString& text, QPoint pointer)> askYesNo;
  // A click on a caption label of the panel (the window's Label2Click).
  std::function<void()> captionLabelClicked;
  // True while a search of the window's own (the call lookup) runs; the
  // panel's scans do not start then.
  std::function<bool()> otherSearchRunning;
};

// The host that the main window lends its panel (advanced_panel_host.cpp).
AdvancedPanelHost MakeAdvancedPanelHost(TForm1& form);

// Pointer offsets from the desktop's centre before each message.
inline constexpr QPoint kPointerSpecialChars{10, 25};
inline constexpr QPoint kPointerNotBuilt{10, 35};
inline constexpr QPoint kPointerClearQuestion{-25, 35};

// Box texts and database bytes: 8-bit text. A character beyond Latin-1 becomes
// DEL, which no call or criterion character equals.
std::string Latin1(const QString& text);
QString FromLatin1(std::string_view text);

// The font scaled by a factor, whether its size is set in points or in pixels.
QFont ScaledFont(QFont font, double factor);

// The progress of a scan: 100 x lines read / RecordCount rounded to a whole
// percentage, at most 100 (also when RecordCount is 0 or smaller than the
// database, as after a database replaced without a build).
int ScanProgressPercent(uint64_t lines_read, int64_t record_count);

class TAdvancedPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 443;
  static constexpr int kHeight = 329;
  static constexpr int kHelpTop = 29;  // the help panels' distance from the top

  explicit TAdvancedPanel(QWidget* parent = nullptr);
  ~TAdvancedPanel() override;

  void SetHost(AdvancedPanelHost host);
  // How often a scan lets pending events run, in milliseconds (20 in the
  // program; tests use 0 to serve the window at every line).
  static void SetTimeSliceMilliseconds(int milliseconds);
  // Registers the panel's components with the placement store, in the order
  // of its design; call before the store is read.
  void RegisterComponents(TPersistentForm& form);
  const AdvancedPanelHost& Host() const { return host_; }

  // The eight criterion boxes, by their names: Edit1AS Call, Edit2AS Name,
  // Edit3AS Address, Edit4AS Town, Edit5AS State, Edit6AS Zip, Edit7AS Class,
  // Edit8AS PO Box.
  QLineEdit* Box(int n) const { return boxes_[n - 1]; }
  QCheckBox* FormatBox(int n) const { return formatBoxes_[n - 1]; }
  QCheckBox* firstLetterBox() const { return CheckBox6; }

  bool AdvancedRunning() const { return advancedRunning_; }
  bool SimilarRunning() const { return similarRunning_; }
  bool AnyScanRunning() const { return advancedRunning_ || similarRunning_; }

  // Handlers, named as the window's event routing names them.
 public slots:
  void SpeedButton6Click();    // "Search": RunAdvancedSearch
  void SpeedButton11Click();   // "Similar": RunSimilarSearch
  void SpeedButton10Click();   // "Clear"
  void SpeedButton9Click();    // "Close"
  void SpeedButton5Click();    // left help toggle: the names list
  void SpeedButton21Click();   // right help toggle: the criteria help
  void Panel17Click();         // a click on the criteria help
  void EncartaButton2Click();  // the names list's "Close"
  void Memo3Click();           // a click into the names list
  void PasteInName1Click();    // "Paste in focused name"
  void SpeedButton14Click();   // "Exclude"
  void CheckBox1Click();       // any of the five call-format boxes
  void CheckBox6Click();       // first-letter mode
  void Timer2Timer();          // blink of the advanced scan
  void Timer3Timer();          // blink of the similar scan

 public:
  void RunAdvancedSearch();
  void RunSimilarSearch();
  // Stops whichever scan runs, as a second press of its button does.
  void StopRunningScan();
  // Colours Panel24 and the "Exclude" caption from the five call-format boxes.
  void UpdateExcludeLook();
  // The picked name: the names-list line clicked last.
  const QString& PickedName() const { return pickedName_; }

  // Controls, under their component names (also their Qt object names).
  QLabel* Label7 = nullptr;  // "Advanced Search"
  LedIndicator* LEDS2 = nullptr;
  PieProgressBar* PieProgressBar2 = nullptr;
  TSpeedButton* SpeedButton5 = nullptr;   // names list toggle
  TSpeedButton* SpeedButton21 = nullptr;  // criteria help toggle
  QLineEdit* Edit1AS = nullptr;
  QLineEdit* Edit2AS = nullptr;
  QLineEdit* Edit3AS = nullptr;
  QLineEdit* Edit4AS = nullptr;
  QLineEdit* Edit5AS = nullptr;
  QLineEdit* Edit6AS = nullptr;
  QLineEdit* Edit7AS = nullptr;
  QLineEdit* Edit8AS = nullptr;
  QCheckBox* CheckBox6 = nullptr;
  QLabel* Label8 = nullptr;  // "Name:" / "1st letter/"
  QLabel* Label9 = nullptr;  // "1st name:"
  QFrame* Panel24 = nullptr;
  TSpeedButton* SpeedButton14 = nullptr;  // "Exclude"
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QCheckBox* CheckBox4 = nullptr;
  QCheckBox* CheckBox5 = nullptr;
  TSpeedButton* SpeedButton6 = nullptr;   // "Search"
  TSpeedButton* SpeedButton11 = nullptr;  // "Similar"
  TSpeedButton* SpeedButton10 = nullptr;  // "Clear"
  TSpeedButton* SpeedButton9 = nullptr;   // "Close"
  QMenu* PopupMenu4 = nullptr;            // the "Name:" box's menu
  QAction* PasteInName1 = nullptr;
  QTimer* Timer2 = nullptr;
  QTimer* Timer3 = nullptr;
  TCriteriaHelpPanel* Panel17 = nullptr;
  TNamesPanel* Panel16 = nullptr;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Counts the scan loops on the stack while one runs.
  struct ScanDepthGuard {
    explicit ScanDepthGuard(int* depth) : depth_(depth) { ++*depth_; }
    ~ScanDepthGuard() { --*depth_; }
    ScanDepthGuard(const ScanDepthGuard&) = delete;
    ScanDepthGuard& operator=(const ScanDepthGuard&) = delete;
    int* depth_;
  };

  void BuildLayout();
  void ConnectHandlers();
  void UpdateSwitches();
  void SetBoxesEnabled(bool enabled);
  bool AnyBoxFilled() const;
  AdvancedBoxes BoxTexts() const;
  void Warn(const QString& text, QPoint pointer);
  // Progress of a scan: lines read as a rounded percentage of RecordCount.
  void ShowProgress(uint64_t lines_read);
  // One blink step of a running scan's LED and button caption.
  void Blink(TSpeedButton* button, int* phase);
  void StopAdvancedScan();
  void StopSimilarScan();
  void EndAdvancedScanLook();
  void EndSimilarScanLook();

  // The frame both scans share (advanced_panel_scan.cpp).
  using LineSink = std::function<void(std::string_view line)>;
  using CoreScan = std::function<ScanResult(const ScanHooks& hooks, const LineSink& accepted)>;
  // False, after the warning and with Edit1 emptied, when the database is not built.
  bool DatabaseReady(const std::filesystem::path& database);
  // The running look: "Searching", Edit1 and the boxes disabled, the blink timer on.
  void BeginScanLook(TSpeedButton* button, QTimer* timer);
  // Runs a core scan with the window served once per time slice until `running`
  // turns false; every accepted line goes to the grid and the columns are fitted.
  ScanResult ScanWithWindowTurns(const bool& running, const CoreScan& scan);
  // The idle look again, with the button's idle caption.
  void EndScanLook(TSpeedButton* button, const QString& caption, QTimer* timer);

  static int timeSliceMs_;

  AdvancedPanelHost host_;
  std::array<QLineEdit*, 8> boxes_{};
  std::array<QCheckBox*, 5> formatBoxes_{};
  ScanSwitches switches_;  // the filters as the running scan reads them per line
  bool advancedRunning_ = false;
  bool similarRunning_ = false;
  int scanDepth_ = 0;
  int timer2Phase_ = 0;
  int timer3Phase_ = 0;
  QString pickedName_;
  // Dragging the panel by its background.
  bool dragging_ = false;
  QPoint dragOffset_;
};

}  // namespace tovalin
