#pragma once
// PersistentForm: the base class of the main window. It remembers the
// window's placement ("Top", "Left", "Width", "Height") and chosen properties
// of the components the window owns in the placement store
// "<program folder>/<application title>.ini", one section per window named by
// the window's objectName, and restores them at the next start.
//
// It derives from QMainWindow because the main window is a Qt main window (tool
// bar panel, central grid, status bar).
//
// How a derived window uses it:
//   1. Its constructor builds the controls and calls Own(control, "TEdit") for
//      each component, in the order of its design (that order is the order of
//      the keys in a new store). Set objectName before calling Own: the key of
//      a property is objectName + "." + property name ("<object name>.Text").
//   2. At the end of building its controls, before it reads its other files,
//      it calls RestorePlacement(): the store is read, the persisted
//      properties are applied, then the non-zero bounds.
//   3. The store is written by SavePlacement() when the window closes (a close
//      event that the window's closeEvent accepted; an ignored close writes
//      nothing), or else when it is destroyed: the destructor of this class
//      writes it if the window was not closed since it was last shown. The
//      controls must still exist then: child objects of the window do.
//   4. A failure of these automatic writes goes to the handler set with
//      SetPlacementErrorHandler. When it comes from the destructor, the derived
//      window's members are already gone: the handler must capture only what
//      outlives the window (for example a shared_ptr to the dialogs), never
//      the window itself.
//   Applying a property uses the control's setter (setText, setChecked,
//   move...): signals such as textChanged and toggled fire, clicked does not.
//
// Which properties a component has, by its Qt type (under the names the store
// uses):
//   every QWidget         Left, Top, Width, Height (integers, its geometry), Hint (text)
//   QLineEdit             Text (text), MaxLength (integer), ReadOnly (boolean)
//   QComboBox             Text (text)
//   QCheckBox/QRadioButton Caption (text), Checked (boolean)
//   other QAbstractButton Caption (text), Down (boolean, checkable buttons only)
//   QLabel, QGroupBox     Caption (text)
//   QAction (menu entry)  Caption (text), Checked (boolean)
//   QTimer                Interval (integer)
// plus every Q_PROPERTY declared by the component's own (non-Qt) classes, named
// with its first letter upper-cased ("position" -> "Position"), its kind taken
// from its type: QString text, bool boolean, integer types integer, QColor colour,
// QChar character, float/double floating point, enumerations enumeration.
// Multi-line text boxes (designer class "TMemo") have no Text property: their
// contents are never stored.
//
// Value texts by kind:
//   text        the text itself; on reading it is assigned (an absent key reads as
//               the empty text, so a first run empties the persisted texts)
//   boolean     "TRUE" / "FALSE"; only exactly these two are applied
//   integer     decimal; an empty or unconvertible value is ignored
//   colour      a colour name such as "clRed", else "$00BBGGRR"; the name or a number
//   character   the character; the first character of a non-empty value
//   floating point, enumeration: written empty, never applied

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QColor;

namespace tovalin {

class IniFile;

// The application title: the executable's file name without its folder and
// without everything from its first ".", every character after the first in
// lower case ("Tovalin" -> "Tovalin", "/opt/x/TOVALIN.bin" -> "Tovalin").
QString ApplicationTitleOf(const QString& executable_path);
// The title of the running program.
QString ApplicationTitle();

// Colour texts of the placement store: the names clBlack, clMaroon, clGreen,
// clOlive, clNavy, clPurple, clTeal, clGray, clSilver, clRed, clLime, clYellow,
// clBlue, clFuchsia, clAqua, clWhite, clMoneyGreen, clSkyBlue, clCream, clMedGray,
// otherwise "$00BBGGRR". Reading takes a name (any letter case) or a number
// (decimal, "$" or "0x" hexadecimal, in the BBGGRR order).
QString ColorToText(const QColor& color);
std::optional<QColor> TextToColor(const QString& text);

class PersistentForm : public QMainWindow {
  Q_OBJECT

 public:
  // program_folder: where the store lives; empty means the running program's
  // folder for the user's files (RunningProgramFolder).
  explicit PersistentForm(QWidget* parent = nullptr,
                          const std::filesystem::path& program_folder = {});
  ~PersistentForm() override;

  // Registers a component owned by the window, with its designer class name
  // ("TEdit", "TCheckBox", "TPanel", "TMenuItem", "TSaveDialog",
  // "TPieProgressBar"), which class-qualified persisted names such as
  // "TPanel.Top" match. Components are walked in the order they were
  // registered; registering one twice keeps its first place and updates its
  // class name.
  void Own(QObject* component, const QString& designer_class);

  // Reads the store and applies it (see the top of this file). Call once, after
  // every control exists and before the window's creation handler.
  void RestorePlacement();
  // Writes the placement and the persisted properties. On failure returns false
  // with *error set to "Unable to write to <path>"; the window is unchanged.
  bool SavePlacement(QString* error);
  // Called with the error text when a write at close or at destruction fails.
  void SetPlacementErrorHandler(std::function<void(const QString&)> handler);

  // Full path of the store; empty until RestorePlacement or SavePlacement set it.
  QString PlacementFileName() const { return placement_file_name_; }
  QString SectionName() const { return section_name_; }

  // The persisted names, sorted without regard to letter case.
  const QStringList& PersistentProperties() const { return persistent_names_; }
  // Adds a property name ("Caption") or a class-qualified one ("TPanel.Width");
  // a name already present (in any letter case) changes nothing.
  void AddPersistentProperty(const QString& name);

  // True when the persisted names hold the property name, or else
  // designer_class + "." + the property name.
  bool IsPersistentProperty(const QString& designer_class, const QString& property) const;

 protected:
  // Writes the store once a close event has been accepted; a show makes the
  // window unsaved again.
  bool event(QEvent* event) override;

 private:
  struct Owned {
    QPointer<QObject> component;
    QString designer_class;
  };
  // "Text", "Checked", "Position", "InitialDir", "FileName", "TPanel.Top", "TPanel.Left".
  void AddDefaultPersistentProperties();
  void SaveComponentProperties(IniFile& store) const;
  void LoadComponentProperties(const IniFile& store) const;
  void SetStoreNames();
  void SaveAndReport();

  std::filesystem::path program_folder_;
  QString placement_file_name_;
  QString section_name_;
  QStringList persistent_names_;
  std::vector<Owned> owned_;
  std::function<void(const QString&)> error_handler_;
  bool saved_ = false;
};

}  // namespace tovalin
